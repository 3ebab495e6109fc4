// SPDX-License-Identifier: GPL-2.0-or-later
// The right-hand help panel of the scores and info screens, and the cleared game screen they
// are drawn on.
#pragma once

namespace screens {

// "Main Menu:  z" and "START:  Enter" over the key help, onto the active page.
void draw_help_panel();

// Onto the erased active page: the game screen with the pit and the status rows emptied to
// black, and the help panel.
void draw_help_screen();

}  // namespace screens
