// SPDX-License-Identifier: GPL-2.0-or-later
// The moves of block_moves.h worked out from the game's answers, remembered: the cell the game maps
// each lone cube to once a run, and the geometry of each turn of each shape once a run. A block is
// a shape known for the run and the cell of its first cube; the pit of a search is kept as bit
// masks, a layer a word, so that a block's test is a few masks compared. The search runs on these;
// the path it chooses is then tried on the game's own steps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/bot/block_moves.h"
#include "tools/bot/pit_evaluation.h"

namespace bot {

// A block as the fast search keeps it: its shape (the cubes' cells less the first cube's, in order)
// by its number for the run, and the first cube's cell.
struct Position {
    int32_t shape = 0;
    std::array<int8_t, 3> first{};  // x, y, layer

    bool operator==(const Position& other) const {
        return shape == other.shape && first[0] == other.first[0] && first[1] == other.first[1] &&
               first[2] == other.first[2];
    }
};

class FastMoves : public MoveRules {
  public:
    // `pit` holds the frozen cubes of the game's pit that `trial` tests against.
    FastMoves(MoveTrial& trial, const PitCells& pit);

    bool try_move(const BlockCells& from, Move move, BlockCells& to) override;

    // The block as a position, its shape numbered for the run if it is new.
    Position position_of(const BlockCells& block);
    // The block's cells (those of its shape less the first cube's, with a first cube at 0, 0, 0).
    static BlockCells cells_of(const Position& at);
    // Where the move takes the block; false when the game refuses it. A drop always succeeds.
    bool move(const Position& from, Move move, Position& to);

  private:
    static constexpr int LOW = -6;  // the cells of the bot's tables: -6 to 10 across, -6 to 21 down
    static constexpr int SPAN_XY = 17;
    static constexpr int SPAN_LAYER = 28;
    static constexpr int SPAN_CELLS = SPAN_XY * SPAN_XY * SPAN_LAYER;
    // A drop falls while the layer below is free, PIT_LAYERS + 1 layers at most.
    static constexpr int DROP_LIMIT = 17;
    // The masks of a layer cover x and y -1 to 6, bit (x + 1) * 8 + y + 1.
    static constexpr int WINDOW_LOW = -1;
    static constexpr int WINDOW_SIZE = 8;

    // Cells relative to a block's first cube, one by one, for a block beyond the masks.
    static constexpr int GROUP_CELLS = 12;
    struct Cells {
        int count = 0;
        std::array<std::array<int8_t, 3>, GROUP_CELLS> cells{};
    };
    // The same cells grouped by layer: one mask a layer, its bits counted from the cells' least
    // x and y, and the first cube's cells for which they lie within the masks (none when the
    // cells are too far apart or in too many layers for them).
    static constexpr int MASK_LAYERS = 5;
    struct Masks {
        std::array<uint64_t, MASK_LAYERS> mask{};
        std::array<int8_t, MASK_LAYERS> layer{};
        int8_t layers = 0;
        int8_t low_x = 1, high_x = 0, low_y = 1, high_y = 0, low_layer = 1, high_layer = 0;
        int8_t shift_base = 0;  // the masks' shift there less x * 8 + y
    };
    // A quarter turn about each cube as the pivot: the cells tested, those the sweep marks (and
    // the deepest of their layers), and the turned block.
    struct KnownTurn {
        int count = 0;
        std::array<Masks, 5> tested;
        std::array<Masks, 5> swept;
        std::array<int, 5> deepest_swept{};
        std::array<int32_t, 5> turned_shape{};
        std::array<std::array<int8_t, 3>, 5> turned_first{};  // from the first cube before
    };
    struct TurnCells {
        std::array<Cells, 5> tested;
        std::array<Cells, 5> swept;
    };
    struct Shape {
        Masks masks;
        Cells cells;
        std::array<int32_t, STEERING_MOVES - SLIDE_MOVES> turns{};  // a KnownTurn's number, or -1
    };
    // The shapes and turns of the run, and the shape numbered by its cells.
    static std::vector<Shape> shapes_;
    static std::vector<KnownTurn> turns_;
    static std::vector<TurnCells> turn_cells_;
    static int32_t shape_numbered(const BlockCells& relative);
    static Cells cells_from(const std::array<int8_t, 3>* cells, int count);
    static Masks masks_of(const Cells& cells);
    static bool within_masks(const Masks& masks, int x, int y, int layer) {
        return x >= masks.low_x && x <= masks.high_x && y >= masks.low_y && y <= masks.high_y &&
               layer >= masks.low_layer && layer <= masks.high_layer;
    }

    static int span_index(int x, int y, int layer) {
        const int ix = x - LOW;
        const int iy = y - LOW;
        const int il = layer - LOW;
        if (ix < 0 || iy < 0 || il < 0 || ix >= SPAN_XY || iy >= SPAN_XY || il >= SPAN_LAYER) {
            return -1;
        }
        return (ix * SPAN_XY + iy) * SPAN_LAYER + il;
    }

    // The cells the game maps lone cubes in the span's cells to, kept for the run; a layer of
    // UNKNOWN_LAYER for one not asked yet.
    static constexpr int8_t UNKNOWN_LAYER = -128;
    static std::array<std::array<int8_t, 3>, SPAN_CELLS> lone_cells_;
    mechanics::PitCell lone_cube_cell(int x, int y, int layer);
    // The game's placement test (FIT_*) of a lone cube in the cell, against this pit.
    int16_t cell_fit(int x, int y, int layer);
    // The free cells of a layer of the span, and those whose lone cubes the game's test finds
    // blocked, worked out for the pit of the search.
    uint64_t free_mask(int layer_index) const { return free_[layer_index]; }
    uint64_t blocked_mask(int layer_index) const { return blocked_[layer_index]; }
    void work_out_masks(int layer_index);
    // Whether the game's test finds a lone cube in the cell blocked.
    bool cell_blocked(int x, int y, int layer) {
        const int wx = x - WINDOW_LOW;
        const int wy = y - WINDOW_LOW;
        const int il = layer - LOW;
        if (wx < 0 || wy < 0 || il < 0 || wx >= WINDOW_SIZE || wy >= WINDOW_SIZE ||
            il >= SPAN_LAYER) {
            return cell_fit(x, y, layer) == mechanics::FIT_BLOCKED;
        }
        return (blocked_mask(il) >> (wx * WINDOW_SIZE + wy) & 1) != 0;
    }
    // How the game maps the lone cubes of a layer of the masks, once a run: when all land in one
    // layer, those in the grid's columns (`in_columns`) each in its own column (`uniform`), the
    // layer's free and blocked cells are those of the pit's layer there.
    struct LayerMap {
        bool known = false;
        bool uniform = false;
        int layer = 0;
        uint64_t in_columns = 0;
    };
    static std::array<LayerMap, SPAN_LAYER> layer_maps_;
    const LayerMap& layer_map(int layer_index);
    // How many layers a cube in the cell can fall before the cell below it is blocked, at most
    // DROP_LIMIT.
    int fall_room(int x, int y, int layer);
    // Whether every cell moved to the first cube's cell (x, y, layer) is free.
    bool group_free(const Masks& masks, const Cells& cells, int x, int y, int layer) {
        if (!within_masks(masks, x, y, layer)) {
            return cells_free(cells, x, y, layer);
        }
        const int shift = x * WINDOW_SIZE + y + masks.shift_base;
        for (int j = 0; j < masks.layers; ++j) {
            if ((masks.mask[j] << shift & ~free_mask(layer - LOW + masks.layer[j])) != 0) {
                return false;
            }
        }
        return true;
    }
    // The same, cell by cell.
    bool cells_free(const Cells& cells, int x, int y, int layer);
    // As the game's sweep check: the marks in the grid, in the layers in play, on frozen cubes.
    bool sweep_hits_frozen(const KnownTurn& turn, int k, const std::array<int8_t, 3>& first) const;
    // The turn of the shape: worked out once a run.
    const KnownTurn& turn_of(int32_t shape, Move move) {
        const int32_t known = shapes_[shape].turns[static_cast<int>(move) - SLIDE_MOVES];
        return known >= 0 ? turns_[known] : new_turn(shape, move);
    }
    const KnownTurn& new_turn(int32_t shape, Move move);
    // Whether the block slid one cell along x (dx -1 or 1) or y (dy) is free. A search tries all
    // eight slides of a position one after the other, and a diagonal asks for both of its
    // straight steps, so the four answers for the last position asked are kept.
    bool straight_free(const Position& at, int dx, int dy);

    MoveTrial& trial_;
    PitCells pit_;
    int top_frozen_layer_;  // the first layer in play with a frozen cube, or the depth
    std::array<uint64_t, SPAN_LAYER> free_{};
    std::array<uint64_t, SPAN_LAYER> blocked_{};
    // The frozen cubes of the layers in play, in the masks' bits.
    std::array<uint64_t, SPAN_LAYER> frozen_{};
    std::array<int8_t, SPAN_CELLS> rooms_;  // -1 not worked out yet
    Position straights_of_{-1, {}};
    uint8_t straights_known_ = 0;  // a bit per slide known, then a bit per slide free
    uint8_t straights_free_ = 0;
};

}  // namespace bot
