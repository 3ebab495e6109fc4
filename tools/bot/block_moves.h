// SPDX-License-Identifier: GPL-2.0-or-later
// The falling block as the bot sees it, and the player's moves tried on it with the game's own
// placement test and turn. Trying a move writes only the game's scratch state of the falling
// block, and a MoveTrial puts all of it back, so the game never sees a search.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "mechanics/placement.h"

namespace bot {

// The pit cells of the block's cubes, in the order of its cube list. The order matters: a turn
// tries the cubes as pivots in that order.
struct BlockCells {
    int count = 0;
    std::array<std::array<int8_t, 3>, 5> cells{};  // x, y, layer

    bool operator==(const BlockCells& other) const {
        return count == other.count && std::memcmp(&cells, &other.cells, sizeof cells) == 0;
    }
};

// The moves a player has for a falling block, each one key.
enum class Move : uint8_t {
    right,
    left,
    down,
    up,
    right_down,    // PgDn
    left_down,     // End
    left_up,       // Home
    right_up,      // PgUp
    turn_x_plus,   // q
    turn_x_minus,  // a
    turn_y_plus,   // w
    turn_y_minus,  // s
    turn_z_plus,   // e
    turn_z_minus,  // d
    drop,          // Space
};
constexpr int MOVE_KINDS = 15;
constexpr int STEERING_MOVES = 14;  // every move but the drop

// The first eight moves are slides, each one cell across the floor (a diagonal both ways).
constexpr int SLIDE_MOVES = 8;
struct Slide {
    int mx;
    int my;
};
constexpr Slide SLIDES[SLIDE_MOVES] = {{1, 0}, {-1, 0}, {0, 1},   {0, -1},
                                       {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// The falling block of the game now, read through the game's own mapping of cubes to cells.
BlockCells falling_block_cells();

// A quarter turn of a block shape (its cubes' offsets from the first, in order) about each cube
// as the pivot, as the game's turn works it out at some place: for each pivot, the cells the
// turned block is tested in, the cells the sweep of the turn marks, and the cells the block has
// once turned, all relative to the first cube's cell before the turn.
struct TurnGeometry {
    int count = 0;
    std::array<BlockCells, 5> tested;
    std::array<BlockCells, 5> turned;
    std::array<std::array<std::array<int8_t, 3>, 12>, 5> swept;  // 3 partial turns x 4 cubes
    std::array<int, 5> swept_count{};
};

// How a move changes a block: true with where it takes the block, false when the game refuses it.
class MoveRules {
  public:
    virtual ~MoveRules() = default;
    virtual bool try_move(const BlockCells& from, Move move, BlockCells& to) = 0;
};

// While a trial lives, the scratch state of the falling block (its cube lists, position and turn,
// the probe grid, the working cube and matrix) may be changed; it is all put back at the end.
class MoveTrial : public MoveRules {
  public:
    MoveTrial();
    ~MoveTrial() override;
    MoveTrial(const MoveTrial&) = delete;
    MoveTrial& operator=(const MoveTrial&) = delete;

    // Where the move takes the block, by the game's rules for its key; false when the game refuses
    // it (the block would then stay where it is). A drop always succeeds: the cells it rests on.
    bool try_move(const BlockCells& from, Move move, BlockCells& to) override;
    // Whether the game's placement test finds the block free.
    bool fits(const BlockCells& block);
    // The cell the game's placement steps map a lone cube in the cell to (as its placement test
    // places each cube of a block): the same whatever the pit holds, worked out once a run.
    mechanics::PitCell lone_cube_cell(int x, int y, int layer);
    // The geometry of turn `move` (a turn) of the block's shape, worked out by the game's own
    // steps.
    TurnGeometry turn_geometry(const BlockCells& block, Move move);

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace bot
