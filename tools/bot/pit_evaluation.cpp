// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/pit_evaluation.h"

#include <algorithm>
#include <cstdlib>

#include "state/pit.h"
#include "state/settings.h"

namespace bot {

namespace {

constexpr int SIZE = state::PIT_SIZE;

// Cell (2, 3) is bit 13. Both coordinates must lie in 0 to 4, as nothing is checked here.
uint32_t cell_bit(int x, int y) {
    return 1u << (x * SIZE + y);
}

// The bits set, counted in the word (the processor's own count may not be there to use).
int count_bits(uint32_t v) {
    // Sums in place by pairs, then by fours, then by bytes, and the multiplication gathers the
    // four bytes into the top one. For binary 1011 the pairs become 1 and 2, and their sum is 3.
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return static_cast<int>((((v + (v >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
}

// Where blocks enter: their cubes stand in x 0 to 3, y 0 and 1 of the top two layers.
bool is_entry_column(int x, int y) {
    return x <= 3 && y <= 1;
}

}  // namespace

// Weights add to a cost, so a negative one is a reward. Here each completed layer earns 2, while a
// hole in a layer that had none costs 6 + 3 before its covering cubes: more than four layers at
// once give back.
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

// One or two layers at once cost 20 or 12, and three or more are rewarded steeply. Wells and
// summed height are free, so an open shaft beside a tall stack is not held against the pit.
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

// The negative height weights reward landing high and raising the tallest column, and completing a
// layer costs 5. Holes, wells and the danger at the entry do not count at all.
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
                // Only frozen cells become cubes; a cell in another state reads as empty. Layers
                // past the pit's depth keep their zeros.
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
        // A cube above the top layer or below the floor has no layer to go in and is left out.
        if (cell[2] >= 0 && cell[2] < pit.depth) {
            with_block.layers[cell[2]] |= cell_bit(cell[0], cell[1]);
        }
    }
    PitCells after;
    after.depth = pit.depth;
    layers_cleared = 0;
    // Copies from the floor up, with `to` moving only when a layer is kept. In a pit of four
    // layers A, full, B, full, B goes to layer 3 and A to layer 2, and layers 0 and 1 stay empty.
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
    // The features below describe the pit after full layers are gone; only the landing height is
    // taken from where the block came to rest before that.
    const PitCells after = pit_after_landing(pit, landed, f.layers_cleared);
    int lowest = 0;
    for (int i = 0; i < landed.count; ++i) {
        // Layers are numbered downwards, so the lowest cube has the greatest number. In a pit 16
        // deep a cube on the floor, at layer 15, gives a landing height of 1.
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
        // `roofed` must still hold only the layers above at this point, or the cubes of this layer
        // would count as their own roof.
        holes[layer] = roofed & ~cubes;
        if (holes[layer] != 0) {
            f.holes += count_bits(holes[layer]);
            hole_layers |= 1u << layer;
        }
        // Visits the columns whose first cube is in this layer, dropping the lowest set bit each
        // time. A top cube at layer 12 of 16 makes a height of 4.
        for (uint32_t tops = cubes & ~roofed; tops != 0; tops &= tops - 1) {
            const int column = __builtin_ctz(tops);
            heights[column / SIZE + 1][column % SIZE + 1] = depth - layer;
        }
        roofed |= cubes;
        // A column counts once in each layer from its top cube down to the floor, which adds up to
        // its height.
        f.aggregate_height += count_bits(roofed);
    }
    // The cubes above the deepest hole of their column (none without a hole).
    uint32_t hole_below = 0;
    for (int layer = depth - 1; layer >= 0 && hole_layers != 0; --layer) {
        // Going up from the floor, `hole_below` holds the columns with a hole in a deeper layer,
        // so it is read before this layer's holes join it.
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
            // Looks only towards greater x and y, so each pair of columns counts once and the
            // steps to the border walls do not count.
            if (x < SIZE) {
                f.roughness += std::abs(h - heights[x + 1][y]);
            }
            if (y < SIZE) {
                f.roughness += std::abs(h - heights[x][y + 1]);
            }
            // The lowest of the four sides decides. A corner column of height 2 beside columns of
            // 5 and 6 has two walls of full height, so its well is 3 deep.
            const int walls = std::min(std::min(heights[x - 1][y], heights[x + 1][y]),
                                       std::min(heights[x][y - 1], heights[x][y + 1]));
            if (walls > h) {
                f.well_depth += walls - h;
            }
        }
    }
    return f;
}

namespace {

constexpr int BORDERED = SIZE + 2;

// A column's height, holes and the cubes above its deepest hole, from its cubes (a bit a layer).
PitColumns::Column column_of(uint32_t cubes, int depth) {
    PitColumns::Column c;
    c.cubes = cubes;
    // Counting trailing zeros is undefined for 0, so an empty column leaves here with its zeros.
    if (cubes == 0) {
        return c;
    }
    const int top = __builtin_ctz(cubes);
    c.height = depth - top;
    // The layers from the top cube to the floor. With depth 16 and cubes in layers 10, 11 and 13,
    // the height is 6, the holes are 12, 14 and 15, and all three cubes lie above the deepest.
    const uint32_t from_top = ((1u << depth) - 1) & ~((1u << top) - 1);
    c.hole_layers = from_top & ~cubes;
    if (c.hole_layers != 0) {
        c.holes = count_bits(c.hole_layers);
        const int deepest = 31 - __builtin_clz(c.hole_layers);
        c.covering_cubes = count_bits(cubes & ((1u << deepest) - 1));
    }
    return c;
}

// Each column's index among the bordered heights, and its neighbours in the pit with itself.
constexpr std::array<int, SIZE* SIZE> BORDERED_AT = [] {
    std::array<int, SIZE * SIZE> at{};
    for (int column = 0; column < SIZE * SIZE; ++column) {
        // Rows are seven wide with the border: column 0 is at 8 and column 24 at 40, so x
        // neighbours are 7 apart and y neighbours 1 apart.
        at[column] = (column / SIZE + 1) * BORDERED + column % SIZE + 1;
    }
    return at;
}();
constexpr std::array<uint32_t, SIZE* SIZE> NEIGHBOURHOOD = [] {
    std::array<uint32_t, SIZE * SIZE> near{};
    for (int column = 0; column < SIZE * SIZE; ++column) {
        const int x = column / SIZE;
        const int y = column % SIZE;
        // The edge tests keep a row from running into the next: column 4 is (0, 4), and without
        // them column 5, which is (1, 0), would pass for its neighbour.
        near[column] = (1u << column) | (x > 0 ? 1u << (column - SIZE) : 0) |
                       (x < SIZE - 1 ? 1u << (column + SIZE) : 0) |
                       (y > 0 ? 1u << (column - 1) : 0) | (y < SIZE - 1 ? 1u << (column + 1) : 0);
    }
    return near;
}();

// How far the column at `at` (a bordered index) lies below all four of its neighbours.
inline int well_at(const std::array<int8_t, 49>& heights, int at) {
    const int walls = std::min(std::min(heights[at - BORDERED], heights[at + BORDERED]),
                               std::min(heights[at - 1], heights[at + 1]));
    return std::max(0, walls - heights[at]);
}

}  // namespace

PitColumns pit_columns(const PitCells& pit) {
    PitColumns base;
    base.pit = pit;
    const int depth = pit.depth;
    // Fills walls everywhere; the 25 inner places are overwritten below, which leaves only the
    // border at full height.
    base.heights.fill(static_cast<int8_t>(depth));
    std::array<uint32_t, SIZE * SIZE> cubes{};
    for (int layer = 0; layer < depth; ++layer) {
        base.has_full_layer = base.has_full_layer || pit.layers[layer] == FULL_LAYER;
        if (count_bits(pit.layers[layer]) >= SIZE * SIZE - 5) {
            base.nearly_full_layers |= 1u << layer;
        }
        for (uint32_t bits = pit.layers[layer]; bits != 0; bits &= bits - 1) {
            // Turns the pit on its side: from a word a layer to a word a column, with layer 0 as
            // the lowest bit.
            cubes[__builtin_ctz(bits)] |= 1u << layer;
        }
    }
    PitFeatures& f = base.totals;
    for (int i = 0; i < SIZE * SIZE; ++i) {
        PitColumns::Column& c = base.columns[i];
        c = column_of(cubes[i], depth);
        base.heights[BORDERED_AT[i]] = static_cast<int8_t>(c.height);
        f.holes += c.holes;
        f.covering_cubes += c.covering_cubes;
        f.aggregate_height += c.height;
        f.max_height = std::max(f.max_height, c.height);
        if (is_entry_column(i / SIZE, i % SIZE)) {
            f.entry_height = std::max(f.entry_height, c.height);
        }
        for (uint32_t bits = c.hole_layers; bits != 0; bits &= bits - 1) {
            // A count rather than a mark, so that a landing can tell whether a layer's last hole
            // has gone or its first has come.
            ++base.hole_columns[__builtin_ctz(bits)];
        }
    }
    for (int layer = 0; layer < depth; ++layer) {
        f.layers_with_holes += base.hole_columns[layer] > 0 ? 1 : 0;
    }
    // A pass of its own, since steps and wells need the heights of columns that come later in the
    // order.
    for (int i = 0; i < SIZE * SIZE; ++i) {
        const int at = BORDERED_AT[i];
        if (i / SIZE < SIZE - 1) {
            f.roughness += std::abs(base.heights[at] - base.heights[at + BORDERED]);
        }
        if (i % SIZE < SIZE - 1) {
            f.roughness += std::abs(base.heights[at] - base.heights[at + 1]);
        }
        // Kept for each column so that a landing can take the old depth out of the total and put
        // the new one in.
        base.columns[i].well_depth = well_at(base.heights, at);
        f.well_depth += base.columns[i].well_depth;
    }
    return base;
}

PitFeatures pit_features(const PitColumns& base, const BlockCells& landed) {
    const int depth = base.pit.depth;
    // The block's cubes by the column they land in, a bit a layer.
    std::array<uint32_t, SIZE * SIZE> added{};
    uint32_t landed_columns = 0;
    uint32_t landed_layers = 0;
    int lowest = 0;
    for (int i = 0; i < landed.count; ++i) {
        const auto& cell = landed.cells[i];
        lowest = std::max(lowest, static_cast<int>(cell[2]));
        if (cell[2] < 0 || cell[2] >= depth) {
            continue;
        }
        if (cell[0] < 0 || cell[0] >= SIZE || cell[1] < 0 || cell[1] >= SIZE) {
            // `added` has a place for the 25 columns only, so a cube outside the floor sends the
            // landing to the whole evaluation.
            return pit_features(base.pit, landed);
        }
        const int column = cell[0] * SIZE + cell[1];
        added[column] |= 1u << cell[2];
        landed_columns |= 1u << column;
        landed_layers |= 1u << cell[2];
    }
    // A layer already full would be removed by whatever landing comes, moving the columns, so
    // differences from this base would not hold.
    if (base.has_full_layer) {
        return pit_features(base.pit, landed);
    }
    // Only a layer with 20 cubes or more can be completed by a block.
    for (uint32_t layers = landed_layers & base.nearly_full_layers; layers != 0;
         layers &= layers - 1) {
        const int layer = __builtin_ctz(layers);
        uint32_t cubes = base.pit.layers[layer];
        for (uint32_t columns = landed_columns; columns != 0; columns &= columns - 1) {
            const int column = __builtin_ctz(columns);
            // Picks the block's bit for this layer out of its column and puts it at the column's
            // place in the layer's word.
            cubes |= (added[column] >> layer & 1) << column;
        }
        if (cubes == FULL_LAYER) {
            return pit_features(base.pit, landed);  // layers are removed: every column moves
        }
    }
    // Starts from the pit's totals and adds only differences. The completed layers stay at 0,
    // since the landings that complete one have returned above.
    PitFeatures f = base.totals;
    f.landing_height = depth - lowest;
    std::array<int8_t, 49> heights = base.heights;
    std::array<uint8_t, 16> hole_columns = base.hole_columns;
    uint32_t hole_layers_changed = 0;
    uint32_t well_columns = 0;  // the columns landed in and their neighbours
    for (uint32_t columns = landed_columns; columns != 0; columns &= columns - 1) {
        const int column = __builtin_ctz(columns);
        const PitColumns::Column& was = base.columns[column];
        // Works the column out anew with the added cubes. One cube with a one-layer gap above a
        // solid column of 3 gives height 5, one hole and one covering cube.
        const PitColumns::Column now = column_of(was.cubes | added[column], depth);
        f.holes += now.holes - was.holes;
        f.covering_cubes += now.covering_cubes - was.covering_cubes;
        f.aggregate_height += now.height - was.height;
        // Adding cubes cannot lower a column, so the old maximum still holds and needs comparing
        // with the changed columns only.
        f.max_height = std::max(f.max_height, now.height);
        if (is_entry_column(column / SIZE, column % SIZE)) {
            f.entry_height = std::max(f.entry_height, now.height);
        }
        heights[BORDERED_AT[column]] = static_cast<int8_t>(now.height);
        if (now.hole_layers != was.hole_layers) {
            for (uint32_t bits = was.hole_layers; bits != 0; bits &= bits - 1) {
                // Takes the column's old holes out of the counts before its new ones go in; a
                // layer in both sets ends where it began.
                --hole_columns[__builtin_ctz(bits)];
            }
            for (uint32_t bits = now.hole_layers; bits != 0; bits &= bits - 1) {
                ++hole_columns[__builtin_ctz(bits)];
            }
            hole_layers_changed |= was.hole_layers | now.hole_layers;
        }
        well_columns |= NEIGHBOURHOOD[column];
    }
    for (uint32_t bits = hole_layers_changed; bits != 0; bits &= bits - 1) {
        const int layer = __builtin_ctz(bits);
        // Only a change between none and some matters: a layer going from 0 to 1 columns with a
        // hole adds 1, one going from 2 to 3 adds nothing.
        f.layers_with_holes +=
            (hole_columns[layer] > 0 ? 1 : 0) - (base.hole_columns[layer] > 0 ? 1 : 0);
    }
    // Each step between neighbours in the pit with a column landed in, once: a neighbour also
    // landed in counts the steps to the columns after it only.
    for (uint32_t columns = landed_columns; columns != 0; columns &= columns - 1) {
        const int column = __builtin_ctz(columns);
        const int at = BORDERED_AT[column];
        // The mask covers this column and those before it. For a block in columns 7 and 12, the
        // step between them is counted at 7 and skipped at 12.
        const uint32_t others = landed_columns & ((2u << column) - 1);
        for (uint32_t near = NEIGHBOURHOOD[column] & ~others; near != 0; near &= near - 1) {
            const int neighbour_at = BORDERED_AT[__builtin_ctz(near)];
            f.roughness += std::abs(heights[at] - heights[neighbour_at]) -
                           std::abs(base.heights[at] - base.heights[neighbour_at]);
        }
    }
    // Runs once the new heights are all in place. Neighbours are included because a raised column
    // is a higher wall for the wells beside it.
    for (uint32_t columns = well_columns; columns != 0; columns &= columns - 1) {
        const int column = __builtin_ctz(columns);
        f.well_depth += well_at(heights, BORDERED_AT[column]) - base.columns[column].well_depth;
    }
    return f;
}

double placement_cost(const PitFeatures& f, const Weights& w, int depth) {
    // Nothing until the entry columns reach the top three layers: with depth 16, a height of 13
    // gives 0 and 15 gives 2, which costs 80 at a weight of 40.
    const int danger = std::max(0, f.entry_height - (depth - 3));
    // The table ends at five layers, so a greater count takes its last entry.
    return w.clear_of[std::min(f.layers_cleared, 5)] + w.landing_height * f.landing_height +
           w.holes * f.holes + w.covering_cubes * f.covering_cubes +
           w.layers_with_holes * f.layers_with_holes + w.aggregate_height * f.aggregate_height +
           w.max_height * f.max_height + w.roughness * f.roughness + w.well_depth * f.well_depth +
           w.entry_danger * danger;
}

}  // namespace bot
