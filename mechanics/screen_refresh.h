// SPDX-License-Identifier: GPL-2.0-or-later
// The picture after every move: the game loop calls refresh_screen after each key it carries out
// and each gravity step, and it brings the shown page and page 1 up to the pit grid.
#pragma once

#include <cstdint>

namespace mechanics {

extern int16_t full_redraw;  // the next refresh rebuilds both pages

// Marks the block's cells in the pit grid and draws them on the shown page, by the quickest of
// the game's paths that is right for where the block stands; page 1 is left without the block.
void refresh_screen();
// The deepest active layer of the first column (x, then y) holding an active cube; 0 if none.
int16_t deepest_active_layer();

void reset_screen_refresh();

}  // namespace mechanics
