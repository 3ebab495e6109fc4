// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/startup.h"

#include <cstdio>

#include "mechanics/layer_clearing.h"
#include "platform/kit.h"
#include "render/cube_painter.h"
#include "render/game_screen.h"
#include "screens/menu_panel.h"
#include "screens/menu_pattern.h"

namespace shell {

namespace {

int16_t saved_video_mode;  // restored on every exit after the mode was changed
int16_t image_handle;      // the image library, opened once and never closed

}  // namespace

void check_video_mode() {
    saved_video_mode = gfx_get_mode();
    if (gfx_test_mode(GFX_MODE_EGA_16, 2) != 0) {
        gfx_set_mode(GFX_MODE_EGA_16);
        return;
    }
    // Port: the console lines go to the standard output of the terminal that started us.
    std::fputs("Sorry, this program requires a 640 x 350 ", stdout);
    std::fputs("VGA graphics mode.\n", stdout);
    program_exit(1);
}

// Page 0 is always shown and page 1 always drawn on; the dissolve brings page 1 onto page 0.
void set_up_pages() {
    gfx_set_active_page(0);
    gfx_erase();
    gfx_set_active_page(1);
    gfx_erase();
    gfx_set_visual_page(0);
    gfx_set_hidden_page(1);
}

void show_title() {
    image_handle = img_open("vorka.img");
    if (image_handle == 0) {
        gfx_set_mode(saved_video_mode);
        std::fputs("Error opening VORKA.IMG image file.\n", stdout);
        program_exit(1);
    }
    gfx_move(0, 0);
    // Kept: a missing or unreadable picture leaves the title blank, without a message.
    // Kept: no flush after the hold; keys typed during it wait for the main menu.
    img_show_pcx("vorka.pcx", 0, image_handle);
    gfx_fade_in(2);
    clock_sleep(3);
    gfx_erase();
    screens::set_menu_pattern();
    mechanics::clear_full_layers();  // recounts layer_fill; no layer of the pattern is full
    render::draw_game_screen();
    screens::draw_menu_panel();
    render::paint_cubes(render::PAINT_ALL);
    gfx_fade_in(2);
}

// Kept: every way out, the normal ones included, ends with exit code 1.
void quit_program() {
    gfx_set_mode(saved_video_mode);
    gfx_reset();
    program_exit(1);
}

void reset_startup() {
    saved_video_mode = 0;
    image_handle = 0;
}

}  // namespace shell
