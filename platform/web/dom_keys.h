// SPDX-License-Identifier: GPL-2.0-or-later
// What the PC's BIOS gives for a key pressed in the page: a character code and the PC scan code
// of the key's place. The page names a key by its place (the DOM's `code`, the same on every
// layout) and by what it means on the player's layout (`key`).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend.h"

// The modifier keys and lock states of a key event.
enum DomModifier : unsigned {
    DOM_SHIFT = 1,
    DOM_CTRL = 2,
    DOM_ALT = 4,
    DOM_META = 8,
    DOM_NUM_LOCK = 16,
};

// The key a press types: letters, digits and signs by the player's layout, Enter, Esc,
// Backspace, Tab, the extended keys, the keypad (digits with NumLock on), Ctrl with a letter.
// Empty for keys that type nothing (modifiers, dead keys, Alt or Meta held).
std::optional<PcKey> typed_key(std::string_view code, std::string_view key, unsigned modifiers);
