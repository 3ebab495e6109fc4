// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/game_over_prompt.h"

#include "mechanics/layer_clearing.h"
#include "platform/kit.h"
#include "render/screen_layout.h"
#include "render/status_panel.h"
#include "render/text_cells.h"
#include "screens/menu_pattern.h"
#include "screens/menu_picture.h"
#include "state/key_buffer.h"
#include "state/pit.h"
#include "state/settings.h"

namespace screens {

namespace {

void draw_prompt() {
    render::draw_status_panel();
    render::cover_pit_for_text();
    render::draw_text(10, 30, "Game Over");
    render::draw_text(11, 27, "Exit Vorka?");
    render::draw_text(12, 33, "y/n");
    gfx_fade_in(2);
}

// Every other key, upper-case "Y" and "N", Enter and Esc included, is read and ignored.
void wait_for_answer() {
    do {
        kbd_get_key(&state::key_char, &state::key_scan);
    } while (state::key_char != 'y' && state::key_char != 'n');
}

}  // namespace

int16_t game_over_prompt() {
    draw_prompt();
    wait_for_answer();
    if (state::key_char == 'y') {
        return 0;
    }
    gfx_set_active_page(1);
    state::clear_pit_grid();
    screens::set_menu_pattern();
    state::fall_interval = state::start_interval;  // the menu shows the chosen starting speed
    mechanics::clear_full_layers();  // recounts layer_fill; no layer of the pattern is full
    show_menu_picture();
    return 1;
}

}  // namespace screens
