// SPDX-License-Identifier: GPL-2.0-or-later
// The moves of block_moves.h worked out from the game's answers, remembered: the placement test of
// each cell is asked of the game once a search, and the geometry of each turn of each shape once a
// run. The search runs on these; the path it chooses is then tried on the game's own steps.
#pragma once

#include <array>
#include <cstdint>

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

    int16_t cell_fit(int x, int y, int layer);
    // The largest FIT_* of the block's cubes moved by (dx, dy, dz), as the game's test gives it.
    int16_t block_fit(const BlockCells& block, int dx, int dy, int dz);
    bool free_at(const BlockCells& block, int dx, int dy) {
        return block_fit(block, dx, dy, 0) == 0;
    }
    bool sweep_hits_frozen(const std::array<int8_t, 3>& first, const TurnGeometry& turn,
                           int k) const;

    MoveTrial& trial_;
    PitCells pit_;
    std::array<int8_t, SPAN_XY * SPAN_XY * SPAN_LAYER> fits_;  // -1 not asked yet
};

}  // namespace bot
