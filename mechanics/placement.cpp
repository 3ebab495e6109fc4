// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/placement.h"

#include "mechanics/placement_matrix.h"
#include "render/meshes.h"
#include "render/projection.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"

namespace mechanics {

namespace {

// Grows [low, high] to take in value; a value that raises the maximum is not tested against the
// minimum.
void widen(float& low, float& high, float value) {
    if (value > high) {
        high = value;
    } else if (value < low) {
        low = value;
    }
}

}  // namespace

void place_cube(int16_t cube, CubeTurn turn) {
    // A cube spans 2 model units, so one unit of offset moves it exactly one cell.
    const state::CubeOffset& offset = state::active_block.cubes[cube];
    for (int v = 0; v < render::CUBE_VERTICES; ++v) {
        const render::HomogeneousPoint& from = render::cube_mesh.vertices[v].model;
        render::HomogeneousPoint& to = render::block_cube_mesh.vertices[v].model;
        to.x = from.x + 2 * offset.x;
        to.y = from.y + 2 * offset.y;
        to.z = from.z + 2 * offset.z;
    }
    const auto tx = static_cast<float>(4.0 * state::block_pos.x + 8.0);
    const auto ty = static_cast<float>(3.0 * state::block_pos.y + 6.0);
    const auto tz = static_cast<float>(5.0 * state::block_pos.z + 20.0);
    switch (turn.source) {
        case TurnSource::none:
            compose_placement_matrix(false, 0, 0, 0, tx, ty, tz);
            break;
        case TurnSource::block_angle:
            compose_placement_matrix(true, static_cast<int16_t>(state::block_angle.x),
                                     static_cast<int16_t>(state::block_angle.y),
                                     static_cast<int16_t>(state::block_angle.z), tx, ty, tz);
            break;
        case TurnSource::steps:
            compose_placement_matrix(true, turn.kx, turn.ky, turn.kz, tx, ty, tz);
            break;
    }
    render::transform_mesh(render::block_cube_mesh);
}

// Corners 2 and 4, 3 and 5 are two pairs of opposite corners: whatever the turn, the middle of each
// axis' extent over them is the cube's centre. The cell frame puts cell centres 4 apart in x, 3 in
// y and 5 in z, with layer 0 at z = 20.
PitCell cube_cell() {
    const render::Vertex* corners = render::block_cube_mesh.vertices;
    render::HomogeneousPoint low = corners[2].view;
    render::HomogeneousPoint high = corners[2].view;
    for (int v = 3; v <= 5; ++v) {
        const render::HomogeneousPoint& p = corners[v].view;
        widen(low.x, high.x, p.x);
        widen(low.y, high.y, p.y);
        widen(low.z, high.z, p.z);
    }
    const auto x = static_cast<float>((static_cast<long double>(low.x) + high.x) / 8 + 2);
    const auto y = static_cast<float>((static_cast<long double>(low.y) + high.y) / 6 + 2);
    const auto layer =
        static_cast<float>(((static_cast<long double>(low.z) + high.z) / 2 - 20) / 5);
    return PitCell{round_half_away(x), round_half_away(y), round_half_away(layer)};
}

PitCell placed_cell(int16_t cube, CubeTurn turn) {
    place_cube(cube, turn);
    return cube_cell();
}

int16_t round_half_away(float value) {
    return static_cast<int16_t>(value >= 0 ? value + 0.5f : value - 0.5f);
}

bool cell_in_grid(PitCell cell) {
    return cell.x >= 0 && cell.x < state::PIT_SIZE && cell.y >= 0 && cell.y < state::PIT_SIZE &&
           cell.layer >= 0 && cell.layer < state::PIT_LAYERS;
}

int16_t test_cube_cell() {
    const PitCell cell = cube_cell();
    if (cell.layer > state::pit_depth - 1) {
        return FIT_BLOCKED;
    }
    if (cell.x < 0 || cell.x >= state::PIT_SIZE || cell.y < 0 || cell.y >= state::PIT_SIZE ||
        cell.layer < 0) {
        return FIT_OUTSIDE;
    }
    if (state::pit_grid[cell.x][cell.y][cell.layer] == state::CELL_FROZEN) {
        return FIT_BLOCKED;
    }
    return FIT_FREE;  // a cell of the block itself (state::CELL_ACTIVE) is free
}

// Every cube is tested, with no early stop, so block_cube_mesh ends holding the last one.
int16_t test_block_position() {
    int16_t result = FIT_FREE;
    for (int16_t i = 0; i < state::active_block.cube_count; ++i) {
        place_cube(i, BLOCK_ANGLE_TURN);
        const int16_t cube_result = test_cube_cell();
        if (cube_result > result) {
            result = cube_result;
        }
    }
    return result;
}

// The block only ever stands at tested positions, so its cells lie in the grid; the check keeps a
// misplaced block from writing beyond it.
void mark_active_cells() {
    for (int16_t i = 0; i < state::active_block.cube_count; ++i) {
        const PitCell cell = placed_cell(i, NO_TURN);
        // Mended: a cell outside the grid is skipped, not written past the grid.
        if (cell_in_grid(cell)) {
            state::pit_grid[cell.x][cell.y][cell.layer] = state::CELL_ACTIVE;
        }
    }
}

}  // namespace mechanics
