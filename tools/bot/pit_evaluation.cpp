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
    int heights[SIZE][SIZE];
    uint32_t hole_layers = 0;
    for (int x = 0; x < SIZE; ++x) {
        for (int y = 0; y < SIZE; ++y) {
            const uint32_t bit = cell_bit(x, y);
            int top = depth;
            for (int layer = 0; layer < depth; ++layer) {
                if ((after.layers[layer] & bit) != 0) {
                    top = layer;
                    break;
                }
            }
            heights[x][y] = depth - top;
            int deepest_hole = -1;
            for (int layer = top + 1; layer < depth; ++layer) {
                if ((after.layers[layer] & bit) == 0) {
                    ++f.holes;
                    deepest_hole = layer;
                    hole_layers |= 1u << layer;
                }
            }
            for (int layer = top; layer < deepest_hole; ++layer) {
                f.covering_cubes += (after.layers[layer] & bit) != 0;
            }
            f.aggregate_height += heights[x][y];
            f.max_height = std::max(f.max_height, heights[x][y]);
            if (is_entry_column(x, y)) {
                f.entry_height = std::max(f.entry_height, heights[x][y]);
            }
        }
    }
    f.layers_with_holes = __builtin_popcount(hole_layers);
    const auto height_at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= SIZE || y >= SIZE ? depth : heights[x][y];
    };
    for (int x = 0; x < SIZE; ++x) {
        for (int y = 0; y < SIZE; ++y) {
            const int h = heights[x][y];
            if (x + 1 < SIZE) {
                f.roughness += std::abs(h - heights[x + 1][y]);
            }
            if (y + 1 < SIZE) {
                f.roughness += std::abs(h - heights[x][y + 1]);
            }
            const int walls = std::min(std::min(height_at(x - 1, y), height_at(x + 1, y)),
                                       std::min(height_at(x, y - 1), height_at(x, y + 1)));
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
