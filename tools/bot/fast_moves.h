// SPDX-License-Identifier: GPL-2.0-or-later
// The moves of block_moves.h worked out from the game's answers, remembered: the placement test of
// each cell is asked of the game once a search, and the geometry of each turn of each shape once a
// run. The search runs on these; the path it chooses is then tried on the game's own steps.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "tools/bot/block_moves.h"
#include "tools/bot/pit_evaluation.h"

namespace bot {

class FastMoves : public MoveRules {
  public:
    // `pit` holds the frozen cubes of the game's pit that `trial` tests against.
    FastMoves(MoveTrial& trial, const PitCells& pit);

    bool try_move(const BlockCells& from, Move move, BlockCells& to) override;

  private:
    static constexpr int LOW = -6;  // the cells remembered: -6 to 10 across, -6 to 21 down
    static constexpr int SPAN_XY = 17;
    static constexpr int SPAN_LAYER = 28;
    static constexpr int SPAN_CELLS = SPAN_XY * SPAN_XY * SPAN_LAYER;
    // A drop falls while the layer below is free, PIT_LAYERS + 1 layers at most.
    static constexpr int DROP_LIMIT = 17;

    static int span_index(int x, int y, int layer) {
        const int ix = x - LOW;
        const int iy = y - LOW;
        const int il = layer - LOW;
        if (ix < 0 || iy < 0 || il < 0 || ix >= SPAN_XY || iy >= SPAN_XY || il >= SPAN_LAYER) {
            return -1;
        }
        return (ix * SPAN_XY + iy) * SPAN_LAYER + il;
    }

    int16_t cell_fit(int x, int y, int layer) {
        const int at = span_index(x, y, layer);
        return at >= 0 && fits_[at] >= 0 ? fits_[at] : ask_cell_fit(x, y, layer, at);
    }
    // The game's answer for a cell not asked yet (at: its place in fits_, or -1 outside them).
    int16_t ask_cell_fit(int x, int y, int layer, int at);
    // How many layers a cube in the cell can fall before the cell below it is blocked, at most
    // DROP_LIMIT.
    int fall_room(int x, int y, int layer);
    // Whether the game's test finds every cube of the block moved by (dx, dy, dz) free.
    bool block_free(const BlockCells& block, int dx, int dy, int dz);
    bool free_at(const BlockCells& block, int dx, int dy) { return block_free(block, dx, dy, 0); }
    // Whether the block slid one cell along x (dx -1 or 1) or y (dy) is free. A search tries all
    // eight slides of a position one after the other, and a diagonal asks for both of its
    // straight steps, so the four answers for the last block asked are kept.
    bool straight_free(const BlockCells& block, int dx, int dy);
    // A turn's geometry with, for each pivot, the deepest layer its sweep marks (relative, as
    // the geometry's cells are): a sweep wholly above the pit's top frozen cube hits none.
    struct KnownTurn {
        TurnGeometry geometry;
        std::array<int, 5> deepest_swept{};
    };
    static std::unordered_map<uint64_t, KnownTurn>& known_turns();
    // The turns of one shape found so far, by move from the first turn; shape 0 is none.
    struct ShapeTurns {
        uint64_t shape = 0;
        std::array<const KnownTurn*, STEERING_MOVES - SLIDE_MOVES> turns{};
    };
    // The shapes' turns in a table kept for the run, one shape a slot by its bits, so that the
    // shapes of a search find their turns without a look in the run's map.
    static ShapeTurns& shape_turns_slot(uint64_t shape);
    // The geometry of the turn of the block's shape: worked out once a run.
    const KnownTurn& turn_of(const BlockCells& block, Move move);
    bool sweep_hits_frozen(const std::array<int8_t, 3>& first, const KnownTurn& turn, int k) const;

    MoveTrial& trial_;
    PitCells pit_;
    int top_frozen_layer_;  // the first layer in play with a frozen cube, or the depth
    std::array<int8_t, SPAN_CELLS> fits_;   // -1 not asked yet
    std::array<int8_t, SPAN_CELLS> rooms_;  // -1 not worked out yet
    // The block whose shape was last worked out, its shape's part of the turns' keys, and the
    // slot of that shape's turns.
    BlockCells shape_of_;
    uint64_t shape_bits_ = 0;
    ShapeTurns* shape_turns_ = nullptr;
    // The block whose straight slides were last asked, and their answers: a bit per slide known,
    // then a bit per slide free.
    BlockCells straights_of_;
    uint8_t straights_known_ = 0;
    uint8_t straights_free_ = 0;
};

}  // namespace bot
