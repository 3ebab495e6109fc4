// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's keyboard: keys of the page's events as the BIOS gives them, and the PC's repeat.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/web/dom_keys.h"
#include "platform/web/key_repeat.h"

namespace {

struct PressCase {
    const char* code;
    const char* key;
    unsigned modifiers;
    std::optional<PcKey> expected;
};

const PressCase PRESS_CASES[] = {
    {"Enter", "Enter", 0, PcKey{13, 0x1C}},
    {"NumpadEnter", "Enter", DOM_NUM_LOCK, PcKey{13, 0x1C}},
    {"Escape", "Escape", 0, PcKey{27, 0x01}},
    {"Backspace", "Backspace", 0, PcKey{8, 0x0E}},
    {"Tab", "Tab", 0, PcKey{9, 0x0F}},
    {"Tab", "Tab", DOM_SHIFT, PcKey{0, 0x0F}},
    {"ArrowUp", "ArrowUp", 0, PcKey{0, 72}},
    {"ArrowLeft", "ArrowLeft", DOM_NUM_LOCK, PcKey{0, 75}},
    {"ArrowRight", "ArrowRight", 0, PcKey{0, 77}},
    {"ArrowDown", "ArrowDown", 0, PcKey{0, 80}},
    {"Home", "Home", 0, PcKey{0, 71}},
    {"End", "End", 0, PcKey{0, 79}},
    {"PageUp", "PageUp", 0, PcKey{0, 73}},
    {"PageDown", "PageDown", 0, PcKey{0, 81}},
    {"Delete", "Delete", 0, PcKey{0, 83}},
    {"F1", "F1", 0, PcKey{0, 59}},
    {"F11", "F11", 0, std::nullopt},
    {"Numpad8", "ArrowUp", 0, PcKey{0, 72}},
    {"Numpad7", "Home", 0, PcKey{0, 71}},
    {"Numpad3", "PageDown", 0, PcKey{0, 81}},
    {"Numpad5", "Clear", 0, std::nullopt},
    {"Numpad8", "8", DOM_NUM_LOCK, PcKey{'8', 72}},
    {"NumpadDecimal", ".", DOM_NUM_LOCK, PcKey{'.', 83}},
    {"NumpadAdd", "+", 0, PcKey{'+', 0x4E}},
    {"Space", " ", 0, PcKey{' ', 0x39}},
    // Letters follow the player's layout: the key at Q's place types a on an AZERTY keyboard.
    {"KeyQ", "q", 0, PcKey{'q', 0x10}},
    {"KeyQ", "a", 0, PcKey{'a', 0x10}},
    {"KeyQ", "Q", DOM_SHIFT, PcKey{'Q', 0x10}},
    {"KeyP", "P", 0, PcKey{'P', 0x19}},  // Caps Lock
    {"Digit1", "!", DOM_SHIFT, PcKey{'!', 0x02}},
    {"Semicolon", "\xC3\xB6", 0, PcKey{0x94, 0x27}},  // o with diaeresis in code page 437
    {"Semicolon", "\xE2\x82\xAC", 0, std::nullopt},   // the euro sign is not in it
    {"Quote", "Dead", 0, std::nullopt},
    {"KeyA", "a", DOM_CTRL, PcKey{1, 0x1E}},
    {"KeyZ", "z", DOM_CTRL | DOM_SHIFT, PcKey{26, 0x2C}},
    {"KeyA", "a", DOM_ALT, std::nullopt},
    {"KeyA", "a", DOM_META, std::nullopt},
    {"ShiftLeft", "Shift", DOM_SHIFT, std::nullopt},
    {"ControlLeft", "Control", DOM_CTRL, std::nullopt},
    {"", "x", 0, PcKey{'x', 0}},  // a key the page cannot place
};

TEST(WebKeys, EachPressTypesWhatTheBiosGivesForIt) {
    for (const PressCase& c : PRESS_CASES) {
        const std::optional<PcKey> typed = typed_key(c.code, c.key, c.modifiers);
        ASSERT_EQ(typed.has_value(), c.expected.has_value()) << c.code << " " << c.key;
        if (typed) {
            EXPECT_EQ(typed->character, c.expected->character) << c.code << " " << c.key;
            EXPECT_EQ(typed->scan, c.expected->scan) << c.code << " " << c.key;
        }
    }
}

// The moments at which a held key is typed again, up to the end.
std::vector<int64_t> repeats_until(KeyRepeat& repeat, int64_t end_ms, int64_t step_ms,
                                   int room = 1000) {
    std::vector<int64_t> moments;
    for (int64_t now = 0; now <= end_ms; now += step_ms) {
        repeat.repeat(now, [&](PcKey) {
            if (room == 0) {
                return false;
            }
            --room;
            moments.push_back(now);
            return true;
        });
    }
    return moments;
}

TEST(WebKeyRepeat, AHeldKeyRepeatsAfterHalfASecondThenEvery92Ms) {
    KeyRepeat repeat;
    repeat.press("KeyP", PcKey{'p', 0x19}, 0);
    EXPECT_EQ(repeat.next_repeat_ms(), 500);
    EXPECT_EQ(repeats_until(repeat, 800, 1), (std::vector<int64_t>{500, 592, 684, 776}));
    // Looked at rarely, the repeats due are all typed at once.
    KeyRepeat late;
    late.press("KeyP", PcKey{'p', 0x19}, 0);
    EXPECT_EQ(repeats_until(late, 700, 700), (std::vector<int64_t>{700, 700, 700}));
}

TEST(WebKeyRepeat, ReleaseAnotherPressLostFocusOrAFullRingStopIt) {
    struct Case {
        const char* name;
        void (*after_press)(KeyRepeat&);
        std::optional<int64_t> next;
    };
    const Case cases[] = {
        {"release", [](KeyRepeat& r) { r.release("KeyP"); }, std::nullopt},
        {"release of another key", [](KeyRepeat& r) { r.release("KeyQ"); }, 500},
        {"a modifier pressed", [](KeyRepeat& r) { r.press("ShiftLeft", std::nullopt, 100); },
         std::nullopt},
        {"another key pressed",
         [](KeyRepeat& r) {
             r.press("KeyQ", PcKey{'q', 0x10}, 100);
         },
         600},
        {"focus lost", [](KeyRepeat& r) { r.release_all(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        KeyRepeat repeat;
        repeat.press("KeyP", PcKey{'p', 0x19}, 0);
        c.after_press(repeat);
        EXPECT_EQ(repeat.next_repeat_ms(), c.next) << c.name;
    }
    // A full ring drops the repeats due; the key goes on repeating from then.
    KeyRepeat full;
    full.press("KeyP", PcKey{'p', 0x19}, 0);
    EXPECT_EQ(repeats_until(full, 1000, 1000, 1), (std::vector<int64_t>{1000}));
    EXPECT_EQ(full.next_repeat_ms(), 1092);
}

}  // namespace
