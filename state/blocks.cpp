// SPDX-License-Identifier: GPL-2.0-or-later
#include "state/blocks.h"

#include "platform/kit.h"
#include "state/settings.h"

namespace state {

namespace {

// Kinds 1 to 13; the first cube of every shape is at the origin.
CubeOffset dealt_shapes[DEALT_KINDS][5] = {
    {{0, 0, 0}},
    {{0, 0, 0}, {1, 0, 0}},
    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}},
    {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
};
// Entry kind - 1 is the number of cubes listed for that kind. The unused places in a row of
// dealt_shapes are zero, which is also a valid offset, so only this count tells where a shape
// ends.
constexpr int16_t dealt_cube_counts[DEALT_KINDS] = {1, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5};

// Storage behind the three work slots; the largest dealt shape needs five of the six places.
CubeOffset active_cubes[WORK_LIST_CUBES];
CubeOffset reference_cubes[WORK_LIST_CUBES];
CubeOffset scratch_cubes[WORK_LIST_CUBES];

// Has to follow any loop that blanks shape_table, since slots 0, 85 and 86 belong to it and lose
// their pointers there. build_block and clear_block write through those pointers.
void attach_work_lists() {
    active_block = ShapeEntry{0, active_cubes};
    reference_block = ShapeEntry{0, reference_cubes};
    scratch_block = ShapeEntry{0, scratch_cubes};
}

}  // namespace

ShapeEntry shape_table[SHAPE_SLOTS];
int16_t block_type;
PitVector block_pos;
PitVector block_angle;

void init_shape_table() {
    for (ShapeEntry& slot : shape_table) {
        slot = ShapeEntry{0, nullptr};
    }
    attach_work_lists();
    for (int kind = 1; kind <= DEALT_KINDS; ++kind) {
        // Kinds count from 1 and the arrays from 0, so kind 13 reads index 12. The slot points at
        // the shape itself, not at a copy.
        shape_table[kind] = ShapeEntry{dealt_cube_counts[kind - 1], dealt_shapes[kind - 1]};
    }
}

// Copies the shape, so that changes to the work lists do not reach dealt_shapes. Places beyond the
// new count keep their old cubes: after a block of five, a block of one leaves places 1 to 4 as
// they were, so readers must go by cube_count.
void build_block(int16_t kind) {
    const ShapeEntry& shape = shape_table[kind];
    active_block.cube_count = shape.cube_count;
    reference_block.cube_count = shape.cube_count;
    for (int i = 0; i < shape.cube_count; ++i) {
        active_block.cubes[i] = shape.cubes[i];
        reference_block.cubes[i] = shape.cubes[i];
    }
}

void clear_block() {
    active_block.cube_count = 0;
    reference_block.cube_count = 0;
    for (int i = 0; i < WORK_LIST_CUBES; ++i) {
        active_block.cubes[i] = CubeOffset{0, 0, 0};
        reference_block.cubes[i] = CubeOffset{0, 0, 0};
    }
}

// Kept: seeded with the time in seconds before every deal, so blocks dealt within one second are
// alike, and blocks dealt in consecutive seconds never are.
void deal_block() {
    random_seed(static_cast<uint32_t>(clock_seconds()));
    // The remainder is at most 12, so adding 1 gives at most kind 13 and skips slot 0, which is
    // the falling block itself.
    block_type = static_cast<int16_t>(random_next() % DEALT_KINDS + 1);
    state::active_color = state::active_color_setting;
    build_block(block_type);
}

// Unlike init_shape_table, it does not fill slots 1 to 13 again; until that is done, build_block
// gives a block of no cubes.
void reset_blocks() {
    for (ShapeEntry& slot : shape_table) {
        slot = ShapeEntry{0, nullptr};
    }
    attach_work_lists();
    for (int i = 0; i < WORK_LIST_CUBES; ++i) {
        active_cubes[i] = reference_cubes[i] = scratch_cubes[i] = CubeOffset{0, 0, 0};
    }
    block_type = 0;
    block_pos = PitVector{0, 0, 0};
    block_angle = PitVector{0, 0, 0};
}

}  // namespace state
