// The BIOS keyboard ring: typed keys as (character code, scan code) pairs.
//
// A key with a character gives that character and 0; an extended key gives character 0 and its PC
// scan code.
#pragma once

#include <cstdint>

// PC scan codes of the keys that the game, the scripts and the window name.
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
