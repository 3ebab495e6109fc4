// SPDX-License-Identifier: GPL-2.0-or-later
// The main-menu picture: the game screen with the menu panel and the cubes of the pit grid.
#pragma once

namespace screens {

// Erases page 1 (the active page), builds the picture on it from pit_grid and the settings, and
// dissolves it onto the shown page.
void show_menu_picture();

}  // namespace screens
