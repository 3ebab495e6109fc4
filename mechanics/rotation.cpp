// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/rotation.h"

#include "mechanics/placement.h"
#include "mechanics/probe.h"
#include "mechanics/turn_frame.h"
#include "platform/kit.h"
#include "state/settings.h"

namespace mechanics {

state::PitVector rotated_pos;

namespace {

float& angle_on(Axis axis) {
    if (axis == Axis::x) {
        return state::block_angle.x;
    }
    if (axis == Axis::y) {
        return state::block_angle.y;
    }
    return state::block_angle.z;
}

// n steps about the axis, none about the other two.
CubeTurn steps_on(Axis axis, int16_t n) {
    return turn_steps(axis == Axis::x ? n : 0, axis == Axis::y ? n : 0, axis == Axis::z ? n : 0);
}

// The state::block_pos at which a cube in the cell is the local origin.
state::PitVector origin_at(PitCell cell) {
    return state::PitVector{static_cast<float>(cell.x - 4), static_cast<float>(cell.y - 4),
                            static_cast<float>(cell.layer)};
}

// Kept: only the paths of the cubes after the first are marked, whichever cube is the pivot, and
// marks outside the pit or below the floor never refuse a turn.
bool sweep_hits_frozen(Axis axis, int16_t direction) {
    clear_probe_grid();
    for (const int16_t steps : SWEEP_STEPS) {
        const CubeTurn turn = steps_on(axis, static_cast<int16_t>(steps * direction));
        mark_sweep(turn.kx, turn.ky, turn.kz);
    }
    return probe_hits_frozen() == 1;
}

// Drawn one over the other onto the shown page, with no erasing and no waiting.
void draw_turn_frames(Axis axis, int16_t direction) {
    gfx_set_active_page(0);
    if (state::quick_moves != state::QUICK_MOVES_FASTEST) {
        const int16_t first = state::quick_moves == state::QUICK_MOVES_NORMAL ? 1 : QUARTER_TURN;
        for (int16_t n = first; n <= QUARTER_TURN; ++n) {
            const CubeTurn turn = steps_on(axis, static_cast<int16_t>(n * direction));
            draw_block_turned(turn.kx, turn.ky, turn.kz);
        }
    }
    gfx_set_active_page(1);
}

}  // namespace

int16_t find_turn_pivot(Axis axis, int16_t direction) {
    float& angle = angle_on(axis);
    const auto quarter = static_cast<float>(QUARTER_TURN * direction);
    record_pivot_cells();
    for (int16_t k = 0; k < state::active_block.cube_count; ++k) {
        const state::CubeOffset& pivot = state::scratch_block.cubes[k];
        state::block_pos = state::PitVector{pivot.x, pivot.y, pivot.z};
        // Kept: when every pivot is refused, the list stays centred on the last cube tried.
        center_on_cube(k);
        angle += quarter;
        if (test_block_position() != FIT_FREE) {
            angle -= quarter;
            continue;
        }
        compute_rotated_pos();
        angle -= quarter;
        if (sweep_hits_frozen(axis, direction)) {
            continue;
        }
        return k;
    }
    return -1;
}

void finish_turn(Axis axis, int16_t direction) {
    float& angle = angle_on(axis);
    const auto quarter = static_cast<float>(QUARTER_TURN * direction);
    state::block_pos = rotated_pos;
    angle += quarter;
    commit_rotation();
    angle -= quarter;
}

void turn_block(Axis axis, int16_t direction) {
    if (find_turn_pivot(axis, direction) < 0) {
        return;
    }
    draw_turn_frames(axis, direction);
    finish_turn(axis, direction);
}

void record_pivot_cells() {
    for (int16_t i = 0; i < state::active_block.cube_count; ++i) {
        const state::PitVector origin = origin_at(placed_cell(i, NO_TURN));
        state::scratch_block.cubes[i] = state::CubeOffset{origin.x, origin.y, origin.z};
    }
}

// state::reference_block holds the offsets from the first cube, so the shift is cube k's own
// offset.
void center_on_cube(int16_t k) {
    const state::CubeOffset& pivot = state::reference_block.cubes[k];
    const state::CubeOffset& first = state::reference_block.cubes[0];
    const auto shift_x = static_cast<int16_t>(pivot.x - first.x);
    const auto shift_y = static_cast<int16_t>(pivot.y - first.y);
    const auto shift_z = static_cast<int16_t>(pivot.z - first.z);
    for (int16_t i = 0; i < state::active_block.cube_count; ++i) {
        const state::CubeOffset& base = state::reference_block.cubes[i];
        state::active_block.cubes[i] =
            state::CubeOffset{base.x - shift_x, base.y - shift_y, base.z - shift_z};
    }
}

void compute_rotated_pos() {
    rotated_pos = origin_at(placed_cell(0, BLOCK_ANGLE_TURN));
}

void mark_sweep(int16_t kx, int16_t ky, int16_t kz) {
    for (int16_t i = 1; i < state::active_block.cube_count; ++i) {
        place_cube(i, turn_steps(kx, ky, kz));
        mark_probe_cell();
    }
}

// Only differences of cells are stored, so the offsets are those of the turn about whichever
// pivot state::active_block is based on, with the first cube as the new origin.
void commit_rotation() {
    PitCell first{};
    for (int16_t i = 0; i < state::active_block.cube_count; ++i) {
        const PitCell cell = placed_cell(i, BLOCK_ANGLE_TURN);
        if (i == 0) {
            first = cell;
        }
        const state::CubeOffset offset{static_cast<float>(cell.x - first.x),
                                       static_cast<float>(cell.y - first.y),
                                       static_cast<float>(cell.layer - first.layer)};
        state::active_block.cubes[i] = offset;
        state::reference_block.cubes[i] = offset;
    }
}

void reset_rotation() {
    rotated_pos = state::PitVector{0, 0, 0};
}

}  // namespace mechanics
