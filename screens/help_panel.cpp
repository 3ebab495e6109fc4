// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/help_panel.h"

#include "platform/kit.h"
#include "render/game_screen.h"
#include "render/key_help.h"
#include "render/screen_layout.h"
#include "render/text_cells.h"

namespace screens {

// Puts the key hints in the right-hand column, alone or over a blanked game screen; neither
// function dissolves, so info_screen can add its text first.
void draw_help_panel() {
    gfx_set_color(14);
    render::draw_text(10, render::RIGHT_COLUMN, "Main Menu:  z");
    render::draw_text(11, render::RIGHT_COLUMN, "START:  Enter");
    render::draw_key_help(12);
}

// The black fills must follow draw_game_screen, or it would paint over them.
void draw_help_screen() {
    gfx_erase();
    render::draw_game_screen();
    gfx_set_color(0);
    render::fill_rect(render::STATUS_AREA);
    render::fill_rect(render::PIT_AREA);
    draw_help_panel();
}

}  // namespace screens
