// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/menu_picture.h"

#include "platform/kit.h"
#include "render/cube_painter.h"
#include "render/game_screen.h"
#include "screens/menu_panel.h"

namespace screens {

// The order matters: the panel overwrites part of what draw_game_screen has drawn, and the fade
// comes last, when page 1 is complete.
void show_menu_picture() {
    gfx_erase();
    render::draw_game_screen();
    draw_menu_panel();
    render::paint_cubes(render::PAINT_ALL);
    gfx_fade_in(2);
}

}  // namespace screens
