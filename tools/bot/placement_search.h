// SPDX-License-Identifier: GPL-2.0-or-later
// The bot's choice of a placement: every position and orientation the falling block can reach
// from where it stands by slides and turns, each tried with the game's own placement test and
// turn, dropped, and weighed by the pit it leaves.
#pragma once

#include <vector>

#include "tools/bot/block_moves.h"
#include "tools/bot/pit_evaluation.h"

namespace bot {

struct Placement {
    std::vector<Move> moves;       // the fewest keys that reach it, the drop last
    std::vector<BlockCells> path;  // where the block stands before each move
    BlockCells landing;
    double cost = 0;
    int positions_searched = 0;
    bool searched_on_game_steps = false;  // the remembered answers were not followed
};

// The best placement of the block standing at `start` in the game's pit now; the game's falling
// block and pit are only read. `pit` is the frozen cubes of that pit. The search runs on the
// game's answers remembered (fast_moves.h) and its path is tried on the game's own steps; should
// they differ, the search is made again on the game's steps alone.
Placement best_placement(const PitCells& pit, const BlockCells& start, const Weights& weights);
// The same search on the game's own steps throughout: slower, and the measure of the other.
Placement best_placement_on_game_steps(const PitCells& pit, const BlockCells& start,
                                       const Weights& weights);

}  // namespace bot
