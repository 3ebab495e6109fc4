// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/main_loop.h"

#include "mechanics/gravity.h"
#include "mechanics/placement_matrix.h"
#include "mechanics/rotation.h"
#include "mechanics/scoring.h"
#include "mechanics/screen_refresh.h"
#include "platform/kit.h"
#include "render/matrix.h"
#include "render/meshes.h"
#include "scores/score_entry.h"
#include "screens/game_over_prompt.h"
#include "shell/game_loop.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/key_buffer.h"
#include "state/pit.h"
#include "state/settings.h"

namespace shell {

namespace {

// The counters of a game start from nothing before each visit to the menu.
void reset_game_counters() {
    state::blocks_used = 0;
    state::cubes_used = 0;
    state::score = 0;
    // Undoes the speed levels that update_speed added during the last game.
    state::fall_interval = state::start_interval;
}

}  // namespace

void vorka_main() {
    check_video_mode();
    state::clear_pit_grid();
    set_up_pages();
    show_title();
    // Has to run before the first play_game, because dealing a block copies its shape from this
    // table.
    state::init_shape_table();
    for (;;) {
        // run_main_menu acts on the key already in key_char, so one is read before each visit,
        // also after a game.
        kbd_get_key(&state::key_char, &state::key_scan);
        // Comes before the menu because cycle_speed steps fall_interval: it must start from the
        // chosen speed, not from the one the last game reached.
        reset_game_counters();
        run_main_menu();
        // Only Esc in the menu quits at once. Esc during play_game just ends that game, and the
        // scores and the prompt still follow.
        if (state::key_char == CHAR_ESC) {
            quit_program();
        }
        play_game();
        scores::after_game_scores();
        if (screens::game_over_prompt() == 0) {
            quit_program();
        }
    }
}

// Leaves the shape table without shapes, so init_shape_table has to run again before a block is
// dealt, as vorka_main does.
void reset_game_state() {
    state::key_char = 0;
    state::key_scan = 0;
    reset_startup();
    state::reset_pit();
    state::reset_blocks();
    mechanics::reset_gravity();
    mechanics::reset_screen_refresh();
    mechanics::reset_rotation();
    mechanics::reset_placement_matrices();
    mechanics::reset_scoring();
    state::reset_counters();
    render::reset_matrix();
    render::reset_meshes();
    scores::reset_scores();
    state::reset_settings();
    reset_game_loop();
}

}  // namespace shell
