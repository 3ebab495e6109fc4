// SPDX-License-Identifier: GPL-2.0-or-later
// The block shapes and the falling block: its cube lists, kind, position and turn.
#pragma once

#include <cstdint>

namespace state {

// Position of one cube inside a block, in cells; z points down like the layer number.
struct CubeOffset {
    float x;
    float y;
    float z;
};

struct ShapeEntry {
    int16_t cube_count;
    CubeOffset* cubes;
};

// A position in cells, or a turn in steps of 15 degrees, about or along x, y and z.
struct PitVector {
    float x;
    float y;
    float z;
};

// Kept: 87 slots, of which the game uses 16 (0, 1-13, 85 and 86).
constexpr int SHAPE_SLOTS = 87;
constexpr int ACTIVE_BLOCK_SLOT = 0;
constexpr int REFERENCE_BLOCK_SLOT = 85;
constexpr int SCRATCH_BLOCK_SLOT = 86;
constexpr int WORK_LIST_CUBES = 6;  // capacity of each of the three work lists
constexpr int DEALT_KINDS = 13;     // kinds 1 to 13 are dealt in play

extern ShapeEntry shape_table[SHAPE_SLOTS];
// The falling block's cube list; a second copy of the dealt shape kept for turning; the pivot
// cells of a turn.
inline ShapeEntry& active_block = shape_table[ACTIVE_BLOCK_SLOT];
inline ShapeEntry& reference_block = shape_table[REFERENCE_BLOCK_SLOT];
inline ShapeEntry& scratch_block = shape_table[SCRATCH_BLOCK_SLOT];

extern int16_t block_type;
extern PitVector block_pos;
extern PitVector block_angle;

// Where every block enters: its first cube in cell (0, 0, 0).
constexpr PitVector BLOCK_ENTRY_POS = {-4.0f, -4.0f, 0.0f};

void init_shape_table();
void build_block(int16_t kind);
void clear_block();
void deal_block();

// Back to the state the program starts with: the work lists empty, no shape defined yet.
void reset_blocks();

}  // namespace state
