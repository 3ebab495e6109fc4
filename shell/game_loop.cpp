// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/game_loop.h"

#include <initializer_list>

#include "mechanics/gravity.h"
#include "mechanics/layer_clearing.h"
#include "mechanics/placement.h"
#include "mechanics/scoring.h"
#include "mechanics/screen_refresh.h"
#include "platform/kit.h"
#include "render/cube_painter.h"
#include "render/game_screen.h"
#include "render/status_panel.h"
#include "render/text_cells.h"
#include "shell/game_commands.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/key_buffer.h"
#include "state/pit.h"
#include "state/settings.h"

namespace shell {

int32_t fall_clock;

namespace {

int32_t now_clock;  // second read at the top of each pass of the loop

// Random cubes per layer of the lower half, by skill level 1 to 5.
constexpr int16_t prefill_per_layer[] = {0, 0, 2, 4, 8, 16};

void set_up_game() {
    state::clear_pit_grid();
    random_seed(static_cast<uint32_t>(clock_seconds()));
    state::clear_layer_fill();
    state::clear_active_cells();
    gfx_set_active_page(1);
    gfx_erase();
    prefill_pit();
    mechanics::clear_full_layers();
    render::draw_game_screen();
    if (state::skill_level > 1) {
        render::paint_cubes(render::PAINT_FROZEN);
    }
    gfx_fade_in(2);
    state::block_pos = state::BLOCK_ENTRY_POS;
    state::block_angle = state::PitVector{0, 0, 0};
}

// Deals the next block and shows it; false when it cannot enter the pit.
bool deal_next_block() {
    update_speed();
    state::deal_block();
    if (mechanics::test_block_position() != mechanics::FIT_FREE) {
        return false;
    }
    mechanics::clear_full_layers();
    mechanics::refresh_screen();
    render::draw_status_panel();
    kbd_flush();
    fall_clock = now_clock = clock_seconds();
    return true;
}

// Whole seconds between two calendar times, as the difference of two times truncated.
int32_t seconds_between(int32_t later, int32_t earlier) {
    return static_cast<int32_t>(static_cast<double>(later) - static_cast<double>(earlier));
}

}  // namespace

void play_game() {
    set_up_game();
    bool drop_requested = false;
    while (deal_next_block()) {
        for (;;) {
            now_clock = clock_seconds();
            // Kept: only Space restarts the interval, so that it lands at the next change of the
            // second; slides and turns never delay the fall, and a long pause is followed at once
            // by a step.
            if (drop_requested) {
                drop_requested = false;
                fall_clock =
                    static_cast<int32_t>(static_cast<double>(now_clock) - state::fall_interval + 1);
            }
            if (seconds_between(now_clock, fall_clock) < state::fall_interval) {
                // Kept: at most one key a pass; keys typed meanwhile are dropped.
                kbd_poll_key(&state::key_char, &state::key_scan);
                kbd_flush();
                if (state::key_char == 0 && state::key_scan == 0) {
                    continue;
                }
                if (state::key_char == CHAR_ESC) {
                    return;
                }
                handle_game_key();
                mechanics::refresh_screen();
                if (state::key_char == CHAR_SPACE) {
                    drop_requested = true;
                }
                state::key_char = 0;
                state::key_scan = 0;
                continue;
            }
            mechanics::gravity_step();
            mechanics::refresh_screen();
            // Read after the step, so its animation does not count against the next interval.
            fall_clock = now_clock = clock_seconds();
            if (mechanics::block_landed != 0) {
                mechanics::block_landed = 0;
                break;
            }
        }
    }
}

// Kept: at most one level per dealt block.
void update_speed() {
    if (state::fall_interval <= 1) {
        return;
    }
    if (state::cubes_used < state::speed_level() * 100) {
        return;
    }
    state::fall_interval -= 1;
    const int16_t level = state::speed_level();
    for (int16_t page : {0, 1}) {
        gfx_set_active_page(page);
        render::rewrite_number_2d(3, 2, level);
    }
}

void prefill_pit() {
    const int16_t per_layer = prefill_per_layer[state::skill_level];
    if (per_layer == 0) {
        return;
    }
    for (int layer = state::pit_depth - 1; layer >= (state::pit_depth + 1) / 2; --layer) {
        for (int placed = 0; placed < per_layer;) {
            const int x = random_next() % state::PIT_SIZE;
            const int y = random_next() % state::PIT_SIZE;
            if (state::pit_grid[x][y][layer] == state::CELL_EMPTY) {
                state::pit_grid[x][y][layer] = state::CELL_FROZEN;
                ++placed;
            }
        }
    }
}

void reset_game_loop() {
    fall_clock = 0;
    now_clock = 0;
}

}  // namespace shell
