// SPDX-License-Identifier: GPL-2.0-or-later
#include "state/pit.h"

namespace state {

// Stores both grids and the frozen count per layer, and empties them separately or together. The
// loops take each element by reference, so they cover all 16 stored layers, whatever pit_depth is.
int16_t pit_grid[PIT_SIZE][PIT_SIZE][PIT_LAYERS];
int16_t probe_grid[PIT_SIZE][PIT_SIZE][PIT_LAYERS];
int16_t layer_fill[PIT_LAYERS];

void clear_pit_grid() {
    for (auto& column_row : pit_grid) {
        for (auto& column : column_row) {
            for (int16_t& cell : column) {
                cell = CELL_EMPTY;
            }
        }
    }
}

void clear_layer_fill() {
    for (int16_t& count : layer_fill) {
        count = 0;
    }
}

// Frozen cells and layer_fill stay untouched: a column of 2, 0, 1 becomes 0, 0, 1.
void clear_active_cells() {
    for (auto& column_row : pit_grid) {
        for (auto& column : column_row) {
            for (int16_t& cell : column) {
                if (cell == CELL_ACTIVE) {
                    cell = CELL_EMPTY;
                }
            }
        }
    }
}

void reset_pit() {
    clear_pit_grid();
    clear_layer_fill();
    for (auto& column_row : probe_grid) {
        for (auto& column : column_row) {
            for (int16_t& mark : column) {
                mark = 0;
            }
        }
    }
}

}  // namespace state
