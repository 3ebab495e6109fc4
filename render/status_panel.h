// SPDX-License-Identifier: GPL-2.0-or-later
// The running score, cubes used and blocks used at the top of the right-hand column.
#pragma once

namespace render {

// On page 0, then the same on page 1, so that a later page copy or dissolve never brings back an
// older count. Page 1 is active afterwards.
void draw_status_panel();
// The three labels of the panel in the current colour, on the active page.
void draw_status_labels();

}  // namespace render
