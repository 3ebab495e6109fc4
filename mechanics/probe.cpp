#include "mechanics/probe.h"

#include <cstring>

#include "mechanics/pit.h"
#include "mechanics/placement.h"
#include "screens/settings.h"

namespace mechanics {

void clear_probe_grid() {
    std::memset(probe_grid, 0, sizeof(probe_grid));
}

// The layer bound is the grid's, not pit_depth: marks below the floor are made but never read.
void mark_probe_cell() {
    const PitCell cell = cube_cell();
    if (cell_in_grid(cell)) {
        probe_grid[cell.x][cell.y][cell.layer] = 1;
    }
}

int16_t probe_hits_frozen() {
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            for (int layer = 0; layer < screens::pit_depth; ++layer) {
                if (probe_grid[x][y][layer] == 1 && pit_grid[x][y][layer] == CELL_FROZEN) {
                    return 1;
                }
            }
        }
    }
    return 0;
}

}  // namespace mechanics
