// SPDX-License-Identifier: GPL-2.0-or-later
#include "state/key_buffer.h"

namespace state {

uint8_t key_char;
uint8_t key_scan;

}  // namespace state
