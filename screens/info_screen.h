// SPDX-License-Identifier: GPL-2.0-or-later
// Key "i" of the main menu: the instructions in the place of the pit.
#pragma once

namespace screens {

// Drawn on page 1 and dissolved onto the shown page; reads no key.
void info_screen();

}  // namespace screens
