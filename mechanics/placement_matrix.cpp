// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/placement_matrix.h"

#include "render/matrix.h"

namespace mechanics {

namespace {

struct TurnKey {
    bool rotated;
    int16_t kx;
    int16_t ky;
    int16_t kz;

    bool operator==(const TurnKey&) const = default;
};

// Port: recently built matrices are kept and reused; a matrix depends only on the turn and the
// position, so a reused one is identical to a fresh one.
// Identity, scale and turn: shared by every position of one turn.
struct TurnMatrix {
    TurnKey key;
    render::Matrix4 matrix;
};

// The whole matrix of the last placement: shared by the cubes of one block.
struct PlacedMatrix {
    TurnKey key;
    float tx;
    float ty;
    float tz;
    render::Matrix4 matrix;
};

// Enough for the turns of a few keys: a turn needs 6, 1, 3 and 5 steps and no turn at all.
constexpr int REMEMBERED_TURNS = 16;

TurnMatrix turn_matrices[REMEMBERED_TURNS];
int turns_remembered;
int next_turn_slot;
PlacedMatrix last_placed;
bool placed_remembered;

void compose_turn(TurnKey key) {
    for (int i = 0; i < turns_remembered; ++i) {
        if (turn_matrices[i].key == key) {
            render::matrix_copy(render::current_matrix, turn_matrices[i].matrix);
            return;
        }
    }
    render::matrix_identity();
    render::matrix_scale_cell();
    if (key.rotated) {
        render::matrix_rotate(key.kx, key.ky, key.kz);
    }
    turn_matrices[next_turn_slot].key = key;
    render::matrix_copy(turn_matrices[next_turn_slot].matrix, render::current_matrix);
    next_turn_slot = (next_turn_slot + 1) % REMEMBERED_TURNS;
    if (turns_remembered < REMEMBERED_TURNS) {
        ++turns_remembered;
    }
}

}  // namespace

void compose_placement_matrix(bool rotated, int16_t kx, int16_t ky, int16_t kz, float tx, float ty,
                              float tz) {
    const TurnKey key{rotated, kx, ky, kz};
    if (placed_remembered && last_placed.key == key && last_placed.tx == tx &&
        last_placed.ty == ty && last_placed.tz == tz) {
        render::matrix_copy(render::current_matrix, last_placed.matrix);
        return;
    }
    compose_turn(key);
    render::matrix_translate(tx, ty, tz);
    last_placed.key = key;
    last_placed.tx = tx;
    last_placed.ty = ty;
    last_placed.tz = tz;
    render::matrix_copy(last_placed.matrix, render::current_matrix);
    placed_remembered = true;
}

void reset_placement_matrices() {
    turns_remembered = 0;
    next_turn_slot = 0;
    placed_remembered = false;
}

}  // namespace mechanics
