// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/key_table.h"

#include <algorithm>
#include <iterator>

#include "platform/keyboard.h"

namespace {

// How a key gives its character.
enum class Gives {
    text,      // the character comes as typed text
    control,   // a fixed control character
    extended,  // character 0 and the scan code
    keypad,    // extended with NumLock off, a digit typed as text with NumLock on
};

// One key of the table. find_row() returns the first match, so each scancode should have a single
// row, while several rows may share a scan code.
struct KeyRow {
    SDL_Scancode scancode;
    uint8_t scan;
    Gives gives;
    uint8_t character;  // for Gives::control
};

// The scan codes of text rows are needed too: pc_scan_code() gives them for typed text, and Ctrl
// with a letter uses them. A key without a row, such as F11 or F12, gives no key on a press and
// scan code 0. The order of the rows does not matter, as the search compares scancodes one by one.
constexpr KeyRow KEY_ROWS[] = {
    {SDL_SCANCODE_ESCAPE, SCAN_ESC, Gives::control, CHAR_ESC},
    {SDL_SCANCODE_1, 0x02, Gives::text, 0},
    {SDL_SCANCODE_2, 0x03, Gives::text, 0},
    {SDL_SCANCODE_3, 0x04, Gives::text, 0},
    {SDL_SCANCODE_4, 0x05, Gives::text, 0},
    {SDL_SCANCODE_5, 0x06, Gives::text, 0},
    {SDL_SCANCODE_6, 0x07, Gives::text, 0},
    {SDL_SCANCODE_7, 0x08, Gives::text, 0},
    {SDL_SCANCODE_8, 0x09, Gives::text, 0},
    {SDL_SCANCODE_9, 0x0A, Gives::text, 0},
    {SDL_SCANCODE_0, 0x0B, Gives::text, 0},
    {SDL_SCANCODE_MINUS, 0x0C, Gives::text, 0},
    {SDL_SCANCODE_EQUALS, 0x0D, Gives::text, 0},
    {SDL_SCANCODE_BACKSPACE, SCAN_BACKSPACE, Gives::control, CHAR_BACKSPACE},
    {SDL_SCANCODE_TAB, SCAN_TAB, Gives::control, CHAR_TAB},
    {SDL_SCANCODE_Q, 0x10, Gives::text, 0},
    {SDL_SCANCODE_W, 0x11, Gives::text, 0},
    {SDL_SCANCODE_E, 0x12, Gives::text, 0},
    {SDL_SCANCODE_R, 0x13, Gives::text, 0},
    {SDL_SCANCODE_T, 0x14, Gives::text, 0},
    {SDL_SCANCODE_Y, 0x15, Gives::text, 0},
    {SDL_SCANCODE_U, 0x16, Gives::text, 0},
    {SDL_SCANCODE_I, 0x17, Gives::text, 0},
    {SDL_SCANCODE_O, 0x18, Gives::text, 0},
    {SDL_SCANCODE_P, 0x19, Gives::text, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, Gives::text, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, Gives::text, 0},
    {SDL_SCANCODE_RETURN, SCAN_ENTER, Gives::control, CHAR_ENTER},
    {SDL_SCANCODE_A, 0x1E, Gives::text, 0},
    {SDL_SCANCODE_S, 0x1F, Gives::text, 0},
    {SDL_SCANCODE_D, 0x20, Gives::text, 0},
    {SDL_SCANCODE_F, 0x21, Gives::text, 0},
    {SDL_SCANCODE_G, 0x22, Gives::text, 0},
    {SDL_SCANCODE_H, 0x23, Gives::text, 0},
    {SDL_SCANCODE_J, 0x24, Gives::text, 0},
    {SDL_SCANCODE_K, 0x25, Gives::text, 0},
    {SDL_SCANCODE_L, 0x26, Gives::text, 0},
    {SDL_SCANCODE_SEMICOLON, 0x27, Gives::text, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, Gives::text, 0},
    {SDL_SCANCODE_GRAVE, 0x29, Gives::text, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, Gives::text, 0},
    {SDL_SCANCODE_NONUSHASH, 0x2B, Gives::text, 0},
    {SDL_SCANCODE_Z, 0x2C, Gives::text, 0},
    {SDL_SCANCODE_X, 0x2D, Gives::text, 0},
    {SDL_SCANCODE_C, 0x2E, Gives::text, 0},
    {SDL_SCANCODE_V, 0x2F, Gives::text, 0},
    {SDL_SCANCODE_B, 0x30, Gives::text, 0},
    {SDL_SCANCODE_N, 0x31, Gives::text, 0},
    {SDL_SCANCODE_M, 0x32, Gives::text, 0},
    {SDL_SCANCODE_COMMA, 0x33, Gives::text, 0},
    {SDL_SCANCODE_PERIOD, 0x34, Gives::text, 0},
    {SDL_SCANCODE_SLASH, 0x35, Gives::text, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, Gives::text, 0},
    {SDL_SCANCODE_SPACE, SCAN_SPACE, Gives::text, 0},
    {SDL_SCANCODE_F1, 0x3B, Gives::extended, 0},
    {SDL_SCANCODE_F2, 0x3C, Gives::extended, 0},
    {SDL_SCANCODE_F3, 0x3D, Gives::extended, 0},
    {SDL_SCANCODE_F4, 0x3E, Gives::extended, 0},
    {SDL_SCANCODE_F5, 0x3F, Gives::extended, 0},
    {SDL_SCANCODE_F6, 0x40, Gives::extended, 0},
    {SDL_SCANCODE_F7, 0x41, Gives::extended, 0},
    {SDL_SCANCODE_F8, 0x42, Gives::extended, 0},
    {SDL_SCANCODE_F9, 0x43, Gives::extended, 0},
    {SDL_SCANCODE_F10, 0x44, Gives::extended, 0},
    {SDL_SCANCODE_KP_7, SCAN_HOME, Gives::keypad, 0},
    {SDL_SCANCODE_KP_8, SCAN_UP, Gives::keypad, 0},
    {SDL_SCANCODE_KP_9, SCAN_PAGE_UP, Gives::keypad, 0},
    {SDL_SCANCODE_KP_MINUS, 0x4A, Gives::text, 0},
    {SDL_SCANCODE_KP_4, SCAN_LEFT, Gives::keypad, 0},
    {SDL_SCANCODE_KP_5, 0x4C, Gives::text, 0},  // nothing with NumLock off
    {SDL_SCANCODE_KP_6, SCAN_RIGHT, Gives::keypad, 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, Gives::text, 0},
    {SDL_SCANCODE_KP_1, SCAN_END, Gives::keypad, 0},
    {SDL_SCANCODE_KP_2, SCAN_DOWN, Gives::keypad, 0},
    {SDL_SCANCODE_KP_3, SCAN_PAGE_DOWN, Gives::keypad, 0},
    {SDL_SCANCODE_KP_0, SCAN_INSERT, Gives::keypad, 0},
    {SDL_SCANCODE_KP_PERIOD, SCAN_DELETE, Gives::keypad, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, Gives::text, 0},
    // The grey keys of the enhanced keyboard give the scan codes of their keypad twins.
    {SDL_SCANCODE_KP_ENTER, SCAN_ENTER, Gives::control, CHAR_ENTER},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, Gives::text, 0},
    {SDL_SCANCODE_HOME, SCAN_HOME, Gives::extended, 0},
    {SDL_SCANCODE_UP, SCAN_UP, Gives::extended, 0},
    {SDL_SCANCODE_PAGEUP, SCAN_PAGE_UP, Gives::extended, 0},
    {SDL_SCANCODE_LEFT, SCAN_LEFT, Gives::extended, 0},
    {SDL_SCANCODE_RIGHT, SCAN_RIGHT, Gives::extended, 0},
    {SDL_SCANCODE_END, SCAN_END, Gives::extended, 0},
    {SDL_SCANCODE_DOWN, SCAN_DOWN, Gives::extended, 0},
    {SDL_SCANCODE_PAGEDOWN, SCAN_PAGE_DOWN, Gives::extended, 0},
    {SDL_SCANCODE_INSERT, SCAN_INSERT, Gives::extended, 0},
    {SDL_SCANCODE_DELETE, SCAN_DELETE, Gives::extended, 0},
};

// The row of a key, or null when the table has none. The pointer leads into the constant table, so
// it stays valid for as long as the program runs.
const KeyRow* find_row(SDL_Scancode scancode) {
    const auto* row = std::find_if(std::begin(KEY_ROWS), std::end(KEY_ROWS),
                                   [scancode](const KeyRow& r) { return r.scancode == scancode; });
    return row != std::end(KEY_ROWS) ? row : nullptr;
}

}  // namespace

// Decides in order: a key without a row gives nothing, Ctrl with a letter comes next, and only
// then does the row's own kind count. An empty result tells KeyboardInput to wait for the key's
// text.
std::optional<PcKey> pc_key_for_press(SDL_Scancode scancode, SDL_Keycode keycode,
                                      uint16_t modifiers) {
    const KeyRow* row = find_row(scancode);
    if (row == nullptr) {
        return std::nullopt;
    }
    // This has to come before the switch, where the letters are text rows and would give nothing.
    // The letter is taken from the layout's keycode, the scan code from the key's place: Ctrl+A
    // gives character 1 with 0x1E on a QWERTY keyboard, but 1 with 0x10 on an AZERTY one, whose A
    // sits at the place of Q.
    if ((modifiers & KMOD_CTRL) != 0 && keycode >= SDLK_a && keycode <= SDLK_z) {
        // The letters a to z become the control characters 1 to 26: for c, 'c' - 'a' + 1 = 3.
        return PcKey{static_cast<uint8_t>(keycode - SDLK_a + 1), row->scan};
    }
    switch (row->gives) {
        case Gives::control:
            // 9 is the ASCII tab. With either Shift key the character becomes 0 and the scan code
            // stays, which is how a reader tells the two apart.
            if (row->character == 9 && (modifiers & KMOD_SHIFT) != 0) {
                return PcKey{0, row->scan};  // Shift+Tab is the back tab
            }
            return PcKey{row->character, row->scan};
        case Gives::extended:
            // Character 0 says that there is no character, so the reader has to go by the scan
            // code.
            return PcKey{0, row->scan};
        case Gives::keypad:
            // With NumLock off, keypad 8 gives character 0 and SCAN_UP, the same as the grey Up
            // key. With it on, the press gives nothing here, and the digit is typed when its text
            // arrives, with SCAN_UP as its scan code.
            if ((modifiers & KMOD_NUM) == 0) {
                return PcKey{0, row->scan};
            }
            return std::nullopt;
        case Gives::text:
            // Not a dead key: the character depends on the layout and on Shift, which SDL's text
            // event has already worked out.
            return std::nullopt;
    }
    // Each of the four kinds has returned above, so this is reached only by a value outside them.
    return std::nullopt;
}

// Goes by the key's place alone, whatever the modifiers or the kind of row. KeyboardInput also
// asks with SDL_SCANCODE_UNKNOWN, which has no row, and so types text that belongs to no awaited
// key with scan code 0.
uint8_t pc_scan_code(SDL_Scancode scancode) {
    const KeyRow* row = find_row(scancode);
    return row != nullptr ? row->scan : 0;
}
