// SPDX-License-Identifier: GPL-2.0-or-later
// The placement test of a five-cube block, and a turn that has to try every pivot.
#include <benchmark/benchmark.h>

#include "mechanics/placement.h"
#include "mechanics/rotation.h"
#include "platform/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "shell/main_loop.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"

namespace {

using namespace mechanics;

using namespace state;

HeadlessBackend headless;

// Kind 13, (0,0,0) (1,0,0) (0,0,1) (1,0,1) (0,1,1), with its first cube in cell (2, 2, 7).
constexpr PitVector FIVE_CUBES_POS = {-2, -2, 7};

void set_up_game() {
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_active_page(1);
    init_shape_table();
    // Nothing is drawn: the figure is the turn's own work.
    state::quick_moves = state::QUICK_MOVES_FASTEST;
}

// A layer lower at every other call, as gravity tries it, so that each call places the block anew.
void BM_TestBlockPosition(benchmark::State& state) {
    set_up_game();
    build_block(13);
    block_pos = FIVE_CUBES_POS;
    for (auto _ : state) {
        block_pos.z = block_pos.z == FIVE_CUBES_POS.z ? FIVE_CUBES_POS.z + 1 : FIVE_CUBES_POS.z;
        benchmark::DoNotOptimize(test_block_position());
    }
}
BENCHMARK(BM_TestBlockPosition)->Unit(benchmark::kMicrosecond);

// The pit is frozen but for the block, the cells of the block turned about each of its cubes and
// the path of the turn about the last one. Turned with a, pivots 0 to 3 fit but their paths meet
// frozen cubes, so each runs the placement and the sweep test; pivot 4 is taken.
void BM_TurnBlockOnlyLastPivotWorks(benchmark::State& state) {
    set_up_game();
    const PitCell open_cells[] = {{2, 1, 8}, {2, 2, 7}, {2, 2, 8}, {2, 2, 9}, {2, 3, 6},
                                  {2, 3, 7}, {2, 3, 8}, {2, 3, 9}, {3, 1, 8}, {3, 2, 7},
                                  {3, 2, 8}, {3, 2, 9}, {3, 3, 7}, {3, 3, 9}};
    for (auto& column_row : pit_grid) {
        for (auto& column : column_row) {
            for (int16_t& cell : column) {
                cell = CELL_FROZEN;
            }
        }
    }
    for (const PitCell c : open_cells) {
        pit_grid[c.x][c.y][c.layer] = CELL_EMPTY;
    }
    // About the last cube, in (2, 3, 8), the block ends in layer 9 with its first cube in (2, 2,
    // 9).
    build_block(13);
    block_pos = FIVE_CUBES_POS;
    turn_block(Axis::x, -1);
    if (block_pos.x != -2 || block_pos.y != -2 || block_pos.z != 9) {
        state.SkipWithError("the turn did not take the last pivot");
        return;
    }
    for (auto _ : state) {
        build_block(13);
        block_pos = FIVE_CUBES_POS;
        turn_block(Axis::x, -1);
    }
}
BENCHMARK(BM_TurnBlockOnlyLastPivotWorks)->Unit(benchmark::kMicrosecond);

}  // namespace
