// SPDX-License-Identifier: GPL-2.0-or-later
// The main-menu dispatcher: the keys of the menu and of the screens opened from it.
#pragma once

namespace shell {

// Starts from the key already in state::key_char and runs the screen or action of each key until
// the key is Enter or Esc, which it leaves in state::key_char.
void run_main_menu();

}  // namespace shell
