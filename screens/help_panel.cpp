#include "screens/help_panel.h"

#include "platform/kit.h"
#include "render/game_screen.h"
#include "render/key_help.h"
#include "render/text_cells.h"

namespace screens {

void draw_help_panel() {
    gfx_set_color(14);
    render::draw_text(10, render::KEY_HELP_COLUMN, "Main Menu:  z");
    render::draw_text(11, render::KEY_HELP_COLUMN, "START:  Enter");
    render::draw_key_help(12);
}

void draw_help_screen() {
    gfx_erase();
    render::draw_game_screen();
    gfx_set_color(0);
    gfx_rect(525, 639, 80, 170);  // the status panel
    gfx_rect(62, 517, 4, 345);    // the inside of the pit
    draw_help_panel();
}

}  // namespace screens
