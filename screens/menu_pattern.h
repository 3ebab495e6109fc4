// SPDX-License-Identifier: GPL-2.0-or-later
// The fixed arrangement of cubes shown in the pit behind the main menu.
#pragma once

namespace screens {

// Writes the pattern's cells into the pit grid (the caller empties it first), makes the block
// kind 1 and reloads the falling block's colour from its setting.
void set_menu_pattern();

}  // namespace screens
