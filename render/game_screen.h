// SPDX-License-Identifier: GPL-2.0-or-later
// The static part of the game screen: pit area, pit frame in perspective, title panel, labels,
// help lines and the numbers of the left-hand column.
#pragma once

namespace render {

// Draws onto the active page without erasing it first; leaves the current colour at 15.
void draw_game_screen();
// The layer counts, the speed level and the skill level of the left-hand column.
void draw_layer_counts();

}  // namespace render
