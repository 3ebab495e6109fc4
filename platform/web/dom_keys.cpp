// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/dom_keys.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/front_end/typed_text.h"

namespace {

// How a key gives its character.
enum class Gives {
    text,      // the character its `key` names on the player's layout
    control,   // a fixed control character
    extended,  // character 0 and the scan code
    keypad,    // extended with NumLock off, its digit with NumLock on
};

// One key of the keyboard, found by its place. Its scan code goes into whatever PcKey the key
// types, and gives picks the way typed_key finds the character.
struct KeyRow {
    std::string_view code;
    uint8_t scan;
    Gives gives;
    uint8_t character;  // for Gives::control
};

// Looked up by code, which no two rows share, so the order of the rows does not matter. Scan codes
// do repeat: Slash and NumpadDivide both have 0x35. The last column is read only for
// Gives::control and is 0 elsewhere.
constexpr KeyRow KEY_ROWS[] = {
    {"Escape", SCAN_ESC, Gives::control, CHAR_ESC},
    {"Digit1", 0x02, Gives::text, 0},
    {"Digit2", 0x03, Gives::text, 0},
    {"Digit3", 0x04, Gives::text, 0},
    {"Digit4", 0x05, Gives::text, 0},
    {"Digit5", 0x06, Gives::text, 0},
    {"Digit6", 0x07, Gives::text, 0},
    {"Digit7", 0x08, Gives::text, 0},
    {"Digit8", 0x09, Gives::text, 0},
    {"Digit9", 0x0A, Gives::text, 0},
    {"Digit0", 0x0B, Gives::text, 0},
    {"Minus", 0x0C, Gives::text, 0},
    {"Equal", 0x0D, Gives::text, 0},
    {"Backspace", SCAN_BACKSPACE, Gives::control, CHAR_BACKSPACE},
    {"Tab", SCAN_TAB, Gives::control, CHAR_TAB},
    {"KeyQ", 0x10, Gives::text, 0},
    {"KeyW", 0x11, Gives::text, 0},
    {"KeyE", 0x12, Gives::text, 0},
    {"KeyR", 0x13, Gives::text, 0},
    {"KeyT", 0x14, Gives::text, 0},
    {"KeyY", 0x15, Gives::text, 0},
    {"KeyU", 0x16, Gives::text, 0},
    {"KeyI", 0x17, Gives::text, 0},
    {"KeyO", 0x18, Gives::text, 0},
    {"KeyP", 0x19, Gives::text, 0},
    {"BracketLeft", 0x1A, Gives::text, 0},
    {"BracketRight", 0x1B, Gives::text, 0},
    {"Enter", SCAN_ENTER, Gives::control, CHAR_ENTER},
    {"KeyA", 0x1E, Gives::text, 0},
    {"KeyS", 0x1F, Gives::text, 0},
    {"KeyD", 0x20, Gives::text, 0},
    {"KeyF", 0x21, Gives::text, 0},
    {"KeyG", 0x22, Gives::text, 0},
    {"KeyH", 0x23, Gives::text, 0},
    {"KeyJ", 0x24, Gives::text, 0},
    {"KeyK", 0x25, Gives::text, 0},
    {"KeyL", 0x26, Gives::text, 0},
    {"Semicolon", 0x27, Gives::text, 0},
    {"Quote", 0x28, Gives::text, 0},
    {"Backquote", 0x29, Gives::text, 0},
    {"Backslash", 0x2B, Gives::text, 0},
    {"KeyZ", 0x2C, Gives::text, 0},
    {"KeyX", 0x2D, Gives::text, 0},
    {"KeyC", 0x2E, Gives::text, 0},
    {"KeyV", 0x2F, Gives::text, 0},
    {"KeyB", 0x30, Gives::text, 0},
    {"KeyN", 0x31, Gives::text, 0},
    {"KeyM", 0x32, Gives::text, 0},
    {"Comma", 0x33, Gives::text, 0},
    {"Period", 0x34, Gives::text, 0},
    {"Slash", 0x35, Gives::text, 0},
    {"NumpadMultiply", 0x37, Gives::text, 0},
    {"Space", 0x39, Gives::text, 0},
    {"F1", 0x3B, Gives::extended, 0},
    {"F2", 0x3C, Gives::extended, 0},
    {"F3", 0x3D, Gives::extended, 0},
    {"F4", 0x3E, Gives::extended, 0},
    {"F5", 0x3F, Gives::extended, 0},
    {"F6", 0x40, Gives::extended, 0},
    {"F7", 0x41, Gives::extended, 0},
    {"F8", 0x42, Gives::extended, 0},
    {"F9", 0x43, Gives::extended, 0},
    {"F10", 0x44, Gives::extended, 0},
    {"Numpad7", 0x47, Gives::keypad, 0},
    {"Numpad8", 0x48, Gives::keypad, 0},
    {"Numpad9", 0x49, Gives::keypad, 0},
    {"NumpadSubtract", 0x4A, Gives::text, 0},
    {"Numpad4", 0x4B, Gives::keypad, 0},
    {"Numpad5", 0x4C, Gives::text, 0},  // nothing with NumLock off
    {"Numpad6", 0x4D, Gives::keypad, 0},
    {"NumpadAdd", 0x4E, Gives::text, 0},
    {"Numpad1", 0x4F, Gives::keypad, 0},
    {"Numpad2", 0x50, Gives::keypad, 0},
    {"Numpad3", 0x51, Gives::keypad, 0},
    {"Numpad0", 0x52, Gives::keypad, 0},
    {"NumpadDecimal", 0x53, Gives::keypad, 0},
    {"IntlBackslash", 0x56, Gives::text, 0},
    // The grey keys of the enhanced keyboard give the scan codes of their keypad twins.
    {"NumpadEnter", SCAN_ENTER, Gives::control, CHAR_ENTER},
    {"NumpadDivide", 0x35, Gives::text, 0},
    {"Home", 0x47, Gives::extended, 0},
    {"ArrowUp", 0x48, Gives::extended, 0},
    {"PageUp", 0x49, Gives::extended, 0},
    {"ArrowLeft", 0x4B, Gives::extended, 0},
    {"ArrowRight", 0x4D, Gives::extended, 0},
    {"End", 0x4F, Gives::extended, 0},
    {"ArrowDown", 0x50, Gives::extended, 0},
    {"PageDown", 0x51, Gives::extended, 0},
    {"Insert", 0x52, Gives::extended, 0},
    {"Delete", 0x53, Gives::extended, 0},
};

// Gives null for a place the table does not list; typed_key then goes by the key's text alone,
// with scan code 0.
const KeyRow* find_row(std::string_view code) {
    const auto* row = std::find_if(std::begin(KEY_ROWS), std::end(KEY_ROWS),
                                   [code](const KeyRow& r) { return r.code == code; });
    return row != std::end(KEY_ROWS) ? row : nullptr;
}

// The one code page 437 character that `key` names, if it names one.
std::optional<uint8_t> one_character(std::string_view key) {
    // Copied into a string first, because a string_view need not end in 0 and the conversion takes
    // a C string.
    const std::vector<uint8_t> characters = cp437_from_utf8(std::string(key).c_str());
    // A named key ("Shift", "Dead", "F5") is a word, not one character.
    if (characters.size() != 1) {
        return std::nullopt;
    }
    return characters.front();
}

}  // namespace

// Works from the strongest rule down: Alt or Meta types nothing, Ctrl with a letter gives a
// control code, then the row decides, and what is left types the character of the player's layout.
// The scan code follows the place throughout: the key at KeyQ that means "a" on a French layout
// types 'a' with scan code 0x10.
std::optional<PcKey> typed_key(std::string_view code, std::string_view key, unsigned modifiers) {
    // Tested before Ctrl, so Ctrl and Alt held together type nothing either.
    if ((modifiers & (DOM_ALT | DOM_META)) != 0) {
        return std::nullopt;
    }
    const KeyRow* row = find_row(code);
    const uint8_t scan = row != nullptr ? row->scan : 0;
    const std::optional<uint8_t> character = one_character(key);
    // The letter is the layout's, not the place's. Ctrl with a key that names no letter from a to
    // z goes on to the rules below, so Ctrl+Enter still types Enter.
    if ((modifiers & DOM_CTRL) != 0) {
        if (character && *character >= 'a' && *character <= 'z') {
            // Letters map to 1 to 26: 'c' gives 3.
            return PcKey{static_cast<uint8_t>(*character - 'a' + 1), scan};
        }
        // Shift or Caps Lock makes the letter a capital, which has to give the same code: 'C' is 3
        // as well.
        if (character && *character >= 'A' && *character <= 'Z') {
            return PcKey{static_cast<uint8_t>(*character - 'A' + 1), scan};
        }
    }
    // A key without a row counts as text, so the cases below that read row->character are reached
    // only with a row.
    const Gives gives = row != nullptr ? row->gives : Gives::text;
    switch (gives) {
        case Gives::control:
            if (row->character == 9 && (modifiers & DOM_SHIFT) != 0) {
                return PcKey{0, scan};  // Shift+Tab is the back tab
            }
            return PcKey{row->character, scan};
        case Gives::extended:
            // Character 0 says that the scan code tells the key: ArrowUp is 0 with 0x48.
            return PcKey{0, scan};
        case Gives::keypad:
            // With NumLock off, Numpad8 gives 0 with 0x48, just as ArrowUp does. With NumLock on
            // it leaves the switch and types the '8' that its key names, still with 0x48.
            if ((modifiers & DOM_NUM_LOCK) == 0) {
                return PcKey{0, scan};
            }
            break;
        case Gives::text:
            break;
    }
    // Reached by text keys and by the keypad with NumLock on. Modifiers, dead keys and F11, which
    // has no row, carry a word as their key and so have no character here. Codes below 32 are
    // refused, as control characters come only from the table or from Ctrl with a letter.
    if (!character || *character < 32) {
        return std::nullopt;
    }
    return PcKey{*character, scan};
}
