#include "shell/menu_pattern.h"

#include "mechanics/blocks.h"
#include "mechanics/pit.h"
#include "screens/settings.h"

namespace shell {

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
        mechanics::pit_grid[cell.x][cell.y][cell.layer] = mechanics::CELL_FROZEN;
    }
    for (const PatternCell& cell : active_cells) {
        mechanics::pit_grid[cell.x][cell.y][cell.layer] = mechanics::CELL_ACTIVE;
    }
    mechanics::block_type = 1;
    screens::active_color = screens::active_color_setting;
}

}  // namespace shell
