// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/block_moves.h"

#include <vector>

#include "mechanics/placement.h"
#include "mechanics/rotation.h"
#include "render/matrix.h"
#include "render/meshes.h"
#include "state/blocks.h"
#include "state/pit.h"

namespace bot {

namespace {

using mechanics::Axis;

// Tries moves on a block by loading it into the game's falling-block globals and running the
// game's own placement test and turn steps there. MoveTrial's constructor copies those globals
// aside and its destructor writes them back, so the methods between may overwrite them freely.
// Each trial starts from load, which rebuilds the cube lists, position and angle from a
// BlockCells, so no result leans on the trial before. falling_block_cells goes the other way and
// reads the globals back into cells, so to see the game's real block it must run before a load.
struct SavedList {
    int16_t count;
    std::array<state::CubeOffset, state::WORK_LIST_CUBES> cubes;
};

// Copies the full array, not just the first cube_count entries, so that stale entries past the
// count come back unchanged too.
SavedList save_list(const state::ShapeEntry& entry) {
    SavedList saved{entry.cube_count, {}};
    for (int i = 0; i < state::WORK_LIST_CUBES; ++i) {
        saved.cubes[i] = entry.cubes[i];
    }
    return saved;
}

void restore_list(state::ShapeEntry& entry, const SavedList& saved) {
    entry.cube_count = saved.count;
    for (int i = 0; i < state::WORK_LIST_CUBES; ++i) {
        entry.cubes[i] = saved.cubes[i];
    }
}

// The block into the game's falling-block state, based on its first cube, at rest.
void load(const BlockCells& block) {
    // Offsets are taken from the first cube, and the position carries where that cube is. Cells
    // (2,2,8) and (3,2,8) give offsets (0,0,0) and (1,0,0) with block_pos (-2,-2,8).
    const auto& first = block.cells[0];
    state::active_block.cube_count = static_cast<int16_t>(block.count);
    state::reference_block.cube_count = static_cast<int16_t>(block.count);
    for (int i = 0; i < block.count; ++i) {
        const auto& cell = block.cells[i];
        const state::CubeOffset offset{static_cast<float>(cell[0] - first[0]),
                                       static_cast<float>(cell[1] - first[1]),
                                       static_cast<float>(cell[2] - first[2])};
        state::active_block.cubes[i] = offset;
        state::reference_block.cubes[i] = offset;
    }
    state::block_pos =
        state::PitVector{static_cast<float>(first[0] - 4), static_cast<float>(first[1] - 4),
                         static_cast<float>(first[2])};
    // The offsets already describe the block as it is turned now, so an angle left from an earlier
    // trial would turn it again.
    state::block_angle = state::PitVector{0, 0, 0};
}

bool free_here() {
    return mechanics::test_block_position() == mechanics::FIT_FREE;
}

// As the game tries a slide: the target, and for a diagonal both one-axis steps, must be free.
bool slides(int mx, int my) {
    // A copy, not a reference: free_at overwrites block_pos on each call and must keep measuring
    // from the starting point.
    const state::PitVector at = state::block_pos;
    const auto free_at = [&](int dx, int dy) {
        state::block_pos =
            state::PitVector{at.x + static_cast<float>(dx), at.y + static_cast<float>(dy), at.z};
        return free_here();
    };
    // A straight slide costs one test. The diagonal (1,-1) tests (1,-1), then (1,0), then (0,-1),
    // stopping at the first that is not free.
    const bool free = free_at(mx, my) && (mx == 0 || my == 0 || (free_at(mx, 0) && free_at(0, my)));
    state::block_pos = at;
    return free;
}

// Cells past count stay as they were. BlockCells compares all five entries, so unused ones must
// remain zero for equal blocks to compare equal.
BlockCells shifted(const BlockCells& block, int dx, int dy, int dz) {
    BlockCells moved = block;
    for (int i = 0; i < block.count; ++i) {
        moved.cells[i][0] = static_cast<int8_t>(moved.cells[i][0] + dx);
        moved.cells[i][1] = static_cast<int8_t>(moved.cells[i][1] + dy);
        moved.cells[i][2] = static_cast<int8_t>(moved.cells[i][2] + dz);
    }
    return moved;
}

struct Turn {
    Axis axis;
    int16_t direction;
};
// Indexed by the Move value minus 8, so the order must follow the turn enumerators: turn_y_minus
// is 11 and picks entry 3, {Axis::y, -1}.
constexpr Turn TURNS[] = {{Axis::x, 1},  {Axis::x, -1}, {Axis::y, 1},
                          {Axis::y, -1}, {Axis::z, 1},  {Axis::z, -1}};

// A lone cube's placement in a cell is the same whatever the pit holds: the cell the game's
// placement steps map it to, kept for the run.
struct LoneCell {
    // A separate flag, because a default cell could also be a real answer.
    bool known = false;
    mechanics::PitCell cell{};
};

constexpr int LONE_LOW = -6;  // the cells kept: -6 to 10 across, -6 to 21 down
constexpr int LONE_SPAN_XY = 17;
constexpr int LONE_SPAN_LAYER = 28;

// Gives the slot to read or fill, or null outside the kept range. The vector is never resized, so
// the pointer stays valid.
LoneCell* lone_cell(int x, int y, int layer) {
    static std::vector<LoneCell> kept(LONE_SPAN_XY * LONE_SPAN_XY * LONE_SPAN_LAYER);
    const int ix = x - LONE_LOW;
    const int iy = y - LONE_LOW;
    const int il = layer - LONE_LOW;
    if (ix < 0 || iy < 0 || il < 0 || ix >= LONE_SPAN_XY || iy >= LONE_SPAN_XY ||
        il >= LONE_SPAN_LAYER) {
        return nullptr;
    }
    // Layer varies fastest: cell (2,2,8) has indices 8, 8 and 14, giving (8 * 17 + 8) * 28 + 14 =
    // 4046 of 8092 slots.
    return &kept[(ix * LONE_SPAN_XY + iy) * LONE_SPAN_LAYER + il];
}

}  // namespace

BlockCells falling_block_cells() {
    BlockCells block;
    block.count = state::active_block.cube_count;
    for (int16_t i = 0; i < state::active_block.cube_count; ++i) {
        const mechanics::PitCell cell = mechanics::placed_cell(i, mechanics::NO_TURN);
        block.cells[i] = {static_cast<int8_t>(cell.x), static_cast<int8_t>(cell.y),
                          static_cast<int8_t>(cell.layer)};
    }
    return block;
}

// Defined here so that the header needs no render types. The constructor and destructor must
// therefore stay in this file, where unique_ptr sees the complete type.
struct MoveTrial::Saved {
    SavedList active;
    SavedList reference;
    SavedList scratch;
    state::PitVector block_pos;
    state::PitVector block_angle;
    state::PitVector rotated_pos;
    decltype(render::block_cube_vertices) working_cube;
    render::Matrix4 matrix;
    int16_t probe_grid[state::PIT_SIZE][state::PIT_SIZE][state::PIT_LAYERS];
};

MoveTrial::MoveTrial() : saved_(std::make_unique<Saved>()) {
    saved_->active = save_list(state::active_block);
    saved_->reference = save_list(state::reference_block);
    saved_->scratch = save_list(state::scratch_block);
    saved_->block_pos = state::block_pos;
    saved_->block_angle = state::block_angle;
    saved_->rotated_pos = mechanics::rotated_pos;
    saved_->working_cube = render::block_cube_vertices;
    saved_->matrix = render::current_matrix;
    // Arrays cannot be assigned, so the grid is copied as one flat run of int16_t. The length
    // comes from the saved grid, so both must keep the same dimensions.
    std::copy(&state::probe_grid[0][0][0],
              &state::probe_grid[0][0][0] + sizeof saved_->probe_grid / sizeof(int16_t),
              &saved_->probe_grid[0][0][0]);
}

// Anything a trial step newly writes needs a field in Saved, a copy in the constructor and a write
// back here. Being in the destructor, this also runs when an exception ends the scope.
MoveTrial::~MoveTrial() {
    restore_list(state::active_block, saved_->active);
    restore_list(state::reference_block, saved_->reference);
    restore_list(state::scratch_block, saved_->scratch);
    state::block_pos = saved_->block_pos;
    state::block_angle = saved_->block_angle;
    mechanics::rotated_pos = saved_->rotated_pos;
    render::block_cube_vertices = saved_->working_cube;
    render::current_matrix = saved_->matrix;
    std::copy(&saved_->probe_grid[0][0][0],
              &saved_->probe_grid[0][0][0] + sizeof saved_->probe_grid / sizeof(int16_t),
              &state::probe_grid[0][0][0]);
}

bool MoveTrial::fits(const BlockCells& block) {
    load(block);
    return free_here();
}

mechanics::PitCell MoveTrial::lone_cube_cell(int x, int y, int layer) {
    LoneCell* known = lone_cell(x, y, layer);
    // A kept answer returns without calling load, so callers cannot count on the globals holding
    // this cube afterwards.
    if (known != nullptr && known->known) {
        return known->cell;
    }
    // As the game's test places each cube of a block.
    BlockCells cube;
    cube.count = 1;
    cube.cells[0] = {static_cast<int8_t>(x), static_cast<int8_t>(y), static_cast<int8_t>(layer)};
    load(cube);
    const mechanics::PitCell cell = mechanics::placed_cell(0, mechanics::BLOCK_ANGLE_TURN);
    if (known != nullptr) {
        known->cell = cell;
        known->known = true;
    }
    return cell;
}

TurnGeometry MoveTrial::turn_geometry(const BlockCells& block, Move move) {
    // Worked out with the first cube in the middle of the pit; only differences of cells are kept.
    constexpr int8_t AT[3] = {2, 2, 8};
    const auto& first = block.cells[0];
    // The whole block moves by one shift: a first cube at (4,1,3) moves it by (-2,1,5).
    const BlockCells placed = shifted(block, AT[0] - first[0], AT[1] - first[1], AT[2] - first[2]);
    const auto relative = [&](const mechanics::PitCell& cell) {
        return std::array<int8_t, 3>{static_cast<int8_t>(cell.x - AT[0]),
                                     static_cast<int8_t>(cell.y - AT[1]),
                                     static_cast<int8_t>(cell.layer - AT[2])};
    };
    // Only the six turn moves are valid here; a slide or the drop would index outside TURNS.
    const Turn turn = TURNS[static_cast<int>(move) - 8];
    // Bound by reference to the global's component, so each load below resets it to 0 and the +=
    // and -= act on what the game's steps read.
    float& angle = turn.axis == Axis::x   ? state::block_angle.x
                   : turn.axis == Axis::y ? state::block_angle.y
                                          : state::block_angle.z;
    const auto quarter = static_cast<float>(mechanics::QUARTER_TURN * turn.direction);
    TurnGeometry geometry;
    geometry.count = block.count;
    for (int16_t k = 0; k < block.count; ++k) {
        // The steps of find_turn_pivot for pivot k, then those of finish_turn.
        load(placed);
        // Must run after load and before scratch_block is read for the pivot. The load is repeated
        // for each pivot because finish_turn leaves the block turned.
        mechanics::record_pivot_cells();
        const state::CubeOffset& pivot = state::scratch_block.cubes[k];
        state::block_pos = state::PitVector{pivot.x, pivot.y, pivot.z};
        mechanics::center_on_cube(k);
        angle += quarter;
        geometry.tested[k].count = block.count;
        for (int16_t i = 0; i < block.count; ++i) {
            geometry.tested[k].cells[i] =
                relative(mechanics::placed_cell(i, mechanics::BLOCK_ANGLE_TURN));
        }
        // Needs the quarter turn still in the angle, so it comes before the subtraction. The sweep
        // passes its own partial turns, and finish_turn starts from angle 0.
        mechanics::compute_rotated_pos();
        angle -= quarter;
        int swept = 0;
        for (const int16_t steps : mechanics::SWEEP_STEPS) {
            const auto n = static_cast<int16_t>(steps * turn.direction);
            // Cube 0 is skipped, so five cubes give at most 4 cells a step, and three steps fill
            // the 12 places of swept[k].
            for (int16_t i = 1; i < block.count; ++i) {
                mechanics::place_cube(i, mechanics::turn_steps(turn.axis == Axis::x ? n : 0,
                                                               turn.axis == Axis::y ? n : 0,
                                                               turn.axis == Axis::z ? n : 0));
                geometry.swept[k][swept++] = relative(mechanics::cube_cell());
            }
        }
        geometry.swept_count[k] = swept;
        mechanics::finish_turn(turn.axis, turn.direction);
        const BlockCells turned = falling_block_cells();
        geometry.turned[k].count = block.count;
        for (int i = 0; i < block.count; ++i) {
            geometry.turned[k].cells[i] = {static_cast<int8_t>(turned.cells[i][0] - AT[0]),
                                           static_cast<int8_t>(turned.cells[i][1] - AT[1]),
                                           static_cast<int8_t>(turned.cells[i][2] - AT[2])};
        }
    }
    return geometry;
}

// Writes `to` only when it returns true.
bool MoveTrial::try_move(const BlockCells& from, Move move, BlockCells& to) {
    load(from);
    const int index = static_cast<int>(move);
    if (move == Move::drop) {
        // As the game drops: down while the next layer is not blocked.
        int fallen = 0;
        // The bound ends the fall even if no layer ever reports blocked. Only steps that passed
        // are counted: blocked on the fourth step, fallen is 3 and a cube in layer 2 ends in layer
        // 5.
        while (fallen <= state::PIT_LAYERS) {
            state::block_pos.z += 1;
            if (mechanics::test_block_position() == mechanics::FIT_BLOCKED) {
                break;
            }
            ++fallen;
        }
        to = shifted(from, 0, 0, fallen);
        return true;
    }
    if (index < 8) {
        const Slide slide = SLIDES[index];
        if (!slides(slide.mx, slide.my)) {
            return false;
        }
        to = shifted(from, slide.mx, slide.my, 0);
        return true;
    }
    // Slides and the drop have returned by now, so index is 8 to 13.
    const Turn turn = TURNS[index - 8];
    if (mechanics::find_turn_pivot(turn.axis, turn.direction) < 0) {
        return false;
    }
    // Takes no pivot argument: it continues from the state find_turn_pivot left, so nothing may
    // reload the block between the two calls.
    mechanics::finish_turn(turn.axis, turn.direction);
    to = falling_block_cells();
    return true;
}

}  // namespace bot
