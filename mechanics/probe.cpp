// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/probe.h"

#include <cstring>

#include "mechanics/placement.h"
#include "state/pit.h"
#include "state/settings.h"

namespace mechanics {

void clear_probe_grid() {
    std::memset(state::probe_grid, 0, sizeof(state::probe_grid));
}

// The layer bound is the grid's, not pit_depth: marks below the floor are made but never read.
void mark_probe_cell() {
    const PitCell cell = cube_cell();
    if (cell_in_grid(cell)) {
        state::probe_grid[cell.x][cell.y][cell.layer] = 1;
    }
}

int16_t probe_hits_frozen() {
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            for (int layer = 0; layer < state::pit_depth; ++layer) {
                if (state::probe_grid[x][y][layer] == 1 &&
                    state::pit_grid[x][y][layer] == state::CELL_FROZEN) {
                    return 1;
                }
            }
        }
    }
    return 0;
}

}  // namespace mechanics
