// SPDX-License-Identifier: GPL-2.0-or-later
// The one key buffer of the program: the last key read.
#pragma once

#include <cstdint>

namespace state {

extern uint8_t key_char;  // character code of the last key read
extern uint8_t key_scan;  // its scan code, non-zero only when key_char is 0

}  // namespace state
