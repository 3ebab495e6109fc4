// SPDX-License-Identifier: GPL-2.0-or-later
// What the PC's BIOS gives for each key of a modern keyboard: a character code and the PC scan
// code of the key's place. Needs SDL's key codes only, no display.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "platform/pc_keys.h"

// The key a press gives by itself: Enter, Esc, Backspace, Tab, the extended keys, the keypad with
// NumLock off and Ctrl with a letter of the player's layout. Empty for the keys whose character
// comes as typed text (letters, digits, signs, Space, the keypad with NumLock on) and for keys
// that give nothing.
std::optional<PcKey> pc_key_for_press(SDL_Scancode scancode, SDL_Keycode keycode,
                                      uint16_t modifiers);

// The PC scan code of the key at that place; 0 when the PC has none.
uint8_t pc_scan_code(SDL_Scancode scancode);
