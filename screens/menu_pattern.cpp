// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/menu_pattern.h"

#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"

namespace screens {

namespace {

struct PatternCell {
    int x;
    int y;
    int layer;
};

// One frozen cube per layer, winding once along the pit wall from the bottom of a 16-layer pit
// to the top.
constexpr PatternCell frozen_cells[] = {
    {0, 0, 15}, {1, 0, 14}, {2, 0, 13}, {3, 0, 12}, {4, 0, 11}, {4, 1, 10}, {4, 2, 9}, {4, 3, 8},
    {4, 4, 7},  {3, 4, 6},  {2, 4, 5},  {1, 4, 4},  {0, 4, 3},  {0, 3, 2},  {0, 2, 1}, {0, 1, 0},
};
// Three cubes in the top layer, drawn in the falling block's colour.
constexpr PatternCell active_cells[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};

}  // namespace

void set_menu_pattern() {
    for (const PatternCell& cell : frozen_cells) {
        state::pit_grid[cell.x][cell.y][cell.layer] = state::CELL_FROZEN;
    }
    for (const PatternCell& cell : active_cells) {
        state::pit_grid[cell.x][cell.y][cell.layer] = state::CELL_ACTIVE;
    }
    state::block_type = 1;
    state::active_color = state::active_color_setting;
}

}  // namespace screens
