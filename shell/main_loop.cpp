#include "shell/main_loop.h"

#include "mechanics/blocks.h"
#include "mechanics/gravity.h"
#include "mechanics/pit.h"
#include "mechanics/placement_matrix.h"
#include "mechanics/rotation.h"
#include "mechanics/scoring.h"
#include "platform/kit.h"
#include "render/matrix.h"
#include "render/meshes.h"
#include "scores/score_entry.h"
#include "screens/game_over_prompt.h"
#include "screens/settings.h"
#include "shell/game_loop.h"
#include "shell/key_buffer.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace shell {

uint8_t key_char;
uint8_t key_scan;

namespace {

// The counters of a game start from nothing before each visit to the menu.
void reset_game_counters() {
    mechanics::blocks_used = 0;
    mechanics::cubes_used = 0;
    mechanics::score = 0;
    screens::fall_interval = screens::start_interval;
}

}  // namespace

void vorka_main() {
    check_video_mode();
    mechanics::clear_pit_grid();
    set_up_pages();
    show_title();
    mechanics::init_shape_table();
    for (;;) {
        kbd_get_key(&key_char, &key_scan);
        reset_game_counters();
        run_main_menu();
        if (key_char == KEY_ESC) {
            quit_program();
        }
        play_game();
        scores::after_game_scores();
        if (screens::game_over_prompt() == 0) {
            quit_program();
        }
    }
}

void reset_game_state() {
    key_char = 0;
    key_scan = 0;
    reset_startup();
    mechanics::reset_pit();
    mechanics::reset_blocks();
    mechanics::reset_gravity();
    mechanics::reset_rotation();
    mechanics::reset_placement_matrices();
    mechanics::reset_scoring();
    render::reset_matrix();
    render::reset_meshes();
    scores::reset_scores();
    screens::reset_settings();
    reset_game_loop();
}

}  // namespace shell
