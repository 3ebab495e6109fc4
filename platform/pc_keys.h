// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's keys as the game reads them from the BIOS: a character code and a scan code. The one
// vocabulary of keys for the game, the backends, the recordings and the tools: the pair, the
// named keys, their names in recordings and scripts both ways, and the PC's key repeat.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A key as the BIOS gives it: a key with a character gives that character (the scan code of its
// place beside it, which the game never reads); an extended key gives character 0 and its scan
// code.
struct PcKey {
    uint8_t character;
    uint8_t scan;
    bool operator==(const PcKey&) const = default;
};

// Character codes of the control keys.
constexpr uint8_t CHAR_BACKSPACE = 8;
constexpr uint8_t CHAR_TAB = 9;
constexpr uint8_t CHAR_LINE_FEED = 10;
constexpr uint8_t CHAR_ENTER = 13;
constexpr uint8_t CHAR_ESC = 27;
constexpr uint8_t CHAR_SPACE = 32;

// PC scan codes of the keys that the game, the scripts and the front ends name.
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint8_t SCAN_BACKSPACE = 0x0E;
constexpr uint8_t SCAN_TAB = 0x0F;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_SPACE = 0x39;
constexpr uint8_t SCAN_HOME = 0x47;  // also keypad 7 with NumLock off; likewise below
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_DELETE = 0x53;

// The named keys, as the BIOS gives them with NumLock off.
constexpr PcKey KEY_ENTER{CHAR_ENTER, SCAN_ENTER};
constexpr PcKey KEY_ESC{CHAR_ESC, SCAN_ESC};
constexpr PcKey KEY_SPACE{CHAR_SPACE, SCAN_SPACE};
constexpr PcKey KEY_BACKSPACE{CHAR_BACKSPACE, SCAN_BACKSPACE};
constexpr PcKey KEY_TAB{CHAR_TAB, SCAN_TAB};
constexpr PcKey KEY_UP{0, SCAN_UP};
constexpr PcKey KEY_DOWN{0, SCAN_DOWN};
constexpr PcKey KEY_LEFT{0, SCAN_LEFT};
constexpr PcKey KEY_RIGHT{0, SCAN_RIGHT};
constexpr PcKey KEY_HOME{0, SCAN_HOME};
constexpr PcKey KEY_END{0, SCAN_END};
constexpr PcKey KEY_PAGE_UP{0, SCAN_PAGE_UP};
constexpr PcKey KEY_PAGE_DOWN{0, SCAN_PAGE_DOWN};

// The PC's own key repeat, which every front end gives a held key: the first repeat after the
// delay, then one each interval (about ten a second).
constexpr int64_t PC_REPEAT_DELAY_MS = 500;
constexpr int64_t PC_REPEAT_INTERVAL_MS = 92;

// How a recording or a script names a key: a printable character, a key name (Enter, Esc, Space,
// Backspace, Tab, Up, Down, Left, Right, Home, End, PgUp, PgDn), or code:C:S. The scan code of a
// key with a character is never seen by the program and is left out.
std::string pc_key_name(PcKey key);
// The key a name of pc_key_name stands for; empty when it names none.
std::optional<PcKey> pc_key_named(std::string_view name);
