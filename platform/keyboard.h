// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard ring: typed keys as (character code, scan code) pairs.
//
// A key with a character gives that character and 0; an extended key gives character 0 and its PC
// scan code.
#pragma once

#include <cstdint>

#include "platform/pc_keys.h"

// Waits for a key: its character code; the scan code only when the character is 0, else 0.
void kbd_get_key(uint8_t* key, uint8_t* aux);
// The same without waiting; both 0 when no key is waiting.
void kbd_poll_key(uint8_t* key, uint8_t* aux);
// Drops the keys waiting, then waits for one.
void kbd_wait_key();
// Drops every key typed and not yet read, the scan code console input still owes included.
void kbd_flush();
// Console input without echo: one code at a time; an extended key gives 0, then its scan code.
uint8_t kbd_read_console_code();
