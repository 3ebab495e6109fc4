// SPDX-License-Identifier: GPL-2.0-or-later
// The speed and skill keys of the main menu: one step of the level, redrawn in place.
#pragma once

namespace screens {

// Key "p": the speed level steps 1 to 10 and round again; it becomes the start of every game.
// Drawn on the shown page only.
void cycle_speed();
// Key "k": the skill level steps 1 to 5 and round again. Drawn on the shown page only.
void cycle_skill();

}  // namespace screens
