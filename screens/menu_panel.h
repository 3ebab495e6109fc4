// SPDX-License-Identifier: GPL-2.0-or-later
// The main-menu panel written over the top of the game screen's right-hand column.
#pragma once

namespace screens {

// Onto the active page; changes no page. Drawn after draw_game_screen, it turns the help lines to
// colour 12.
void draw_menu_panel();

}  // namespace screens
