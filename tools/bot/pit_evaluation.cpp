// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/pit_evaluation.h"

#include <algorithm>
#include <cstdlib>

#include "state/pit.h"
#include "state/settings.h"

namespace bot {

namespace {

constexpr int SIZE = state::PIT_SIZE;

uint32_t cell_bit(int x, int y) {
    return 1u << (x * SIZE + y);
}

// The bits set, counted in the word (the processor's own count may not be there to use).
int count_bits(uint32_t v) {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return static_cast<int>((((v + (v >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
}

// Where blocks enter: their cubes stand in x 0 to 3, y 0 and 1 of the top two layers.
bool is_entry_column(int x, int y) {
    return x <= 3 && y <= 1;
}

}  // namespace

const Weights DEFAULT_WEIGHTS = {
    .clear_of = {0, -2, -4, -6, -8, -10},
    .landing_height = 0.4,
    .holes = 6.0,
    .covering_cubes = 1.0,
    .layers_with_holes = 3.0,
    .aggregate_height = 0.25,
    .max_height = 0.3,
    .roughness = 0.35,
    .well_depth = 0.3,
    .entry_danger = 40.0,
};

const Weights STACKING_WEIGHTS = {
    .clear_of = {0, 20, 12, -60, -120, -160},
    .landing_height = 0.2,
    .holes = 6.0,
    .covering_cubes = 1.0,
    .layers_with_holes = 3.0,
    .aggregate_height = 0.0,
    .max_height = 0.3,
    .roughness = 0.3,
    .well_depth = 0.0,
    .entry_danger = 40.0,
};

const Weights RECKLESS_WEIGHTS = {
    .clear_of = {0, 5, 5, 5, 5, 5},
    .landing_height = -1.0,
    .holes = 0.0,
    .covering_cubes = 0.0,
    .layers_with_holes = 0.0,
    .aggregate_height = 0.0,
    .max_height = -1.0,
    .roughness = 0.0,
    .well_depth = 0.0,
    .entry_danger = 0.0,
};

PitCells frozen_pit() {
    PitCells pit;
    pit.depth = state::pit_depth;
    for (int layer = 0; layer < pit.depth; ++layer) {
        for (int x = 0; x < SIZE; ++x) {
            for (int y = 0; y < SIZE; ++y) {
                if (state::pit_grid[x][y][layer] == state::CELL_FROZEN) {
                    pit.layers[layer] |= cell_bit(x, y);
                }
            }
        }
    }
    return pit;
}

PitCells pit_after_landing(const PitCells& pit, const BlockCells& landed, int& layers_cleared) {
    PitCells with_block = pit;
    for (int i = 0; i < landed.count; ++i) {
        const auto& cell = landed.cells[i];
        if (cell[2] >= 0 && cell[2] < pit.depth) {
            with_block.layers[cell[2]] |= cell_bit(cell[0], cell[1]);
        }
    }
    PitCells after;
    after.depth = pit.depth;
    layers_cleared = 0;
    int to = pit.depth - 1;
    for (int layer = pit.depth - 1; layer >= 0; --layer) {
        if (with_block.layers[layer] == FULL_LAYER) {
            ++layers_cleared;
            continue;
        }
        after.layers[to--] = with_block.layers[layer];
    }
    return after;
}

PitFeatures pit_features(const PitCells& pit, const BlockCells& landed) {
    PitFeatures f;
    const PitCells after = pit_after_landing(pit, landed, f.layers_cleared);
    int lowest = 0;
    for (int i = 0; i < landed.count; ++i) {
        lowest = std::max(lowest, static_cast<int>(landed.cells[i][2]));
    }
    f.landing_height = pit.depth - lowest;
    const int depth = after.depth;
    // The columns' heights with a border as high as the pit: the walls of the wells at its sides.
    // A column's height is the number of layers in which it has a cube in or above.
    int heights[SIZE + 2][SIZE + 2];
    for (int x = 0; x < SIZE + 2; ++x) {
        for (int y = 0; y < SIZE + 2; ++y) {
            heights[x][y] = depth;
        }
    }
    for (int x = 1; x <= SIZE; ++x) {
        for (int y = 1; y <= SIZE; ++y) {
            heights[x][y] = 0;
        }
    }
    // Layer by layer from the top, one bit a column: the columns with a cube in or above the layer,
    // and the holes (empty cells under a cube of their column).
    uint32_t holes[16] = {};
    uint32_t roofed = 0;
    uint32_t hole_layers = 0;
    int first = 0;  // the layers above the first with a cube add nothing
    while (first < depth && after.layers[first] == 0) {
        ++first;
    }
    for (int layer = first; layer < depth; ++layer) {
        const uint32_t cubes = after.layers[layer];
        holes[layer] = roofed & ~cubes;
        if (holes[layer] != 0) {
            f.holes += count_bits(holes[layer]);
            hole_layers |= 1u << layer;
        }
        for (uint32_t tops = cubes & ~roofed; tops != 0; tops &= tops - 1) {
            const int column = __builtin_ctz(tops);
            heights[column / SIZE + 1][column % SIZE + 1] = depth - layer;
        }
        roofed |= cubes;
        f.aggregate_height += count_bits(roofed);
    }
    // The cubes above the deepest hole of their column (none without a hole).
    uint32_t hole_below = 0;
    for (int layer = depth - 1; layer >= 0 && hole_layers != 0; --layer) {
        f.covering_cubes += count_bits(after.layers[layer] & hole_below);
        hole_below |= holes[layer];
    }
    f.layers_with_holes = count_bits(hole_layers);
    for (int x = 1; x <= SIZE; ++x) {
        for (int y = 1; y <= SIZE; ++y) {
            const int h = heights[x][y];
            f.max_height = std::max(f.max_height, h);
            if (is_entry_column(x - 1, y - 1)) {
                f.entry_height = std::max(f.entry_height, h);
            }
            if (x < SIZE) {
                f.roughness += std::abs(h - heights[x + 1][y]);
            }
            if (y < SIZE) {
                f.roughness += std::abs(h - heights[x][y + 1]);
            }
            const int walls = std::min(std::min(heights[x - 1][y], heights[x + 1][y]),
                                       std::min(heights[x][y - 1], heights[x][y + 1]));
            if (walls > h) {
                f.well_depth += walls - h;
            }
        }
    }
    return f;
}

double placement_cost(const PitFeatures& f, const Weights& w, int depth) {
    const int danger = std::max(0, f.entry_height - (depth - 3));
    return w.clear_of[std::min(f.layers_cleared, 5)] + w.landing_height * f.landing_height +
           w.holes * f.holes + w.covering_cubes * f.covering_cubes +
           w.layers_with_holes * f.layers_with_holes + w.aggregate_height * f.aggregate_height +
           w.max_height * f.max_height + w.roughness * f.roughness + w.well_depth * f.well_depth +
           w.entry_danger * danger;
}

}  // namespace bot
