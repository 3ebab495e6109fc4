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
};

// The best placement of the block standing at `start` in the game's pit now; the game's falling
// block and pit are only read. `pit` is the frozen cubes of that pit.
Placement best_placement(const PitCells& pit, const BlockCells& start, const Weights& weights);

}  // namespace bot
