// SPDX-License-Identifier: GPL-2.0-or-later
// Key "c" of the main menu: pit depth, quick moves, block set, sound and every colour, changed on
// a picture of the pit with a sample block.
#pragma once

namespace screens {

// Redraws the whole screen after every key and returns once the key read is "z", Enter or Esc,
// leaving it in key_char for the menu dispatcher.
void customize_screen();

}  // namespace screens
