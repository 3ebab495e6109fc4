#include "screens/game_over_prompt.h"

#include "mechanics/layer_clearing.h"
#include "mechanics/pit.h"
#include "platform/kit.h"
#include "render/text_cells.h"
#include "screens/menu_picture.h"
#include "screens/settings.h"
#include "screens/status_panel.h"
#include "shell/key_buffer.h"
#include "shell/menu_pattern.h"

namespace screens {

namespace {

void draw_prompt() {
    draw_status_panel();
    gfx_set_color(background_frame_color);
    gfx_rect(61, 518, 3, 346);  // the whole pit with its rim
    gfx_set_color(background_color == background_frame_color ? 15 : background_color);
    render::draw_text(10, 30, "Game Over");
    render::draw_text(11, 27, "Exit Vorka?");
    render::draw_text(12, 33, "y/n");
    gfx_fade_in(2);
}

// Every other key, upper-case "Y" and "N", Enter and Esc included, is read and ignored.
void wait_for_answer() {
    do {
        kbd_get_key(&shell::key_char, &shell::key_scan);
    } while (shell::key_char != 'y' && shell::key_char != 'n');
}

}  // namespace

int16_t game_over_prompt() {
    draw_prompt();
    wait_for_answer();
    if (shell::key_char == 'y') {
        return 0;
    }
    gfx_set_active_page(1);
    mechanics::clear_pit_grid();
    shell::set_menu_pattern();
    fall_interval = start_interval;  // the menu shows the chosen starting speed
    mechanics::clear_full_layers();  // recounts layer_fill; no layer of the pattern is full
    show_menu_picture();
    return 1;
}

}  // namespace screens
