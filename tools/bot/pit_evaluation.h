// SPDX-License-Identifier: GPL-2.0-or-later
// How good a pit is after a block lands: the features strong falling-block players weigh (holes,
// the cubes that cover them, heights, roughness, wells, layers completed), and their weighted sum.
#pragma once

#include <array>
#include <cstdint>

#include "tools/bot/block_moves.h"

namespace bot {

// The frozen cubes of the layers in play, one bit a cell (bit x * 5 + y), layer 0 at the top.
struct PitCells {
    int depth = 16;
    std::array<uint32_t, 16> layers{};
};

constexpr uint32_t FULL_LAYER = (1u << 25) - 1;

// The frozen cubes of the game's pit now.
PitCells frozen_pit();

struct PitFeatures {
    int layers_cleared = 0;
    int landing_height = 0;  // layers above the floor of the block's lowest cube
    int holes = 0;           // empty cells under a cube of their column
    int covering_cubes = 0;  // cubes above the deepest hole of their column
    int layers_with_holes = 0;
    int aggregate_height = 0;  // the 25 columns' heights summed
    int max_height = 0;
    int roughness = 0;     // height steps between neighbouring columns
    int well_depth = 0;    // how far columns lie below both neighbours on an axis, summed
    int entry_height = 0;  // the highest column where new blocks enter

    bool operator==(const PitFeatures&) const = default;
};

struct Weights {
    std::array<double, 6> clear_of;  // by the layers one landing completes, 0 to 5
    double landing_height;
    double holes;
    double covering_cubes;
    double layers_with_holes;
    double aggregate_height;
    double max_height;
    double roughness;
    double well_depth;
    double entry_danger;  // for each layer the entry columns reach into the top three
};

// Steady: clears each layer as soon as it can, and lives long.
extern const Weights DEFAULT_WEIGHTS;
// Stacking: keeps a shaft open and fills the layers beside it, to clear several at once.
extern const Weights STACKING_WEIGHTS;
// Reckless: builds up in the middle of the pit, for a game that ends by a full pit.
extern const Weights RECKLESS_WEIGHTS;

// The pit after the block (in the cells given) freezes and its full layers are removed, as the
// game removes them: the layers above move down.
PitCells pit_after_landing(const PitCells& pit, const BlockCells& landed, int& layers_cleared);

PitFeatures pit_features(const PitCells& pit, const BlockCells& landed);

// A pit's columns worked out once, for the many landings a search weighs on it: a landing that
// completes no layer changes only the columns it lands in and the wells and steps beside them.
struct PitColumns {
    struct Column {
        uint32_t cubes = 0;        // a bit a layer
        uint32_t hole_layers = 0;  // the layers of its holes, a bit each
        int height = 0;
        int holes = 0;
        int covering_cubes = 0;
        int well_depth = 0;
    };
    PitCells pit;
    bool has_full_layer = false;      // such a pit is weighed whole for every landing
    uint32_t nearly_full_layers = 0;  // the layers a block can complete: 20 cubes or more
    std::array<Column, 25> columns{};
    std::array<int8_t, 49> heights{};        // 7 x 7, bordered by walls as high as the pit
    std::array<uint8_t, 16> hole_columns{};  // the columns with a hole in each layer
    PitFeatures totals;                      // of the pit alone
};

PitColumns pit_columns(const PitCells& pit);
// The same as pit_features(columns.pit, landed).
PitFeatures pit_features(const PitColumns& columns, const BlockCells& landed);
// Lower is better.
double placement_cost(const PitFeatures& features, const Weights& weights, int depth);

}  // namespace bot
