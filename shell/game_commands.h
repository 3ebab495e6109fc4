// SPDX-License-Identifier: GPL-2.0-or-later
// The in-game commands: slides, the drop, the turns and the pause.
#pragma once

namespace shell {

// Carries out the command of the key in state::key_char / state::key_scan on the falling block.
// Frames may be drawn on page 0; page 1 is active on return.
void handle_game_key();

}  // namespace shell
