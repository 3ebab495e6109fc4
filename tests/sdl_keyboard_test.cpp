// SPDX-License-Identifier: GPL-2.0-or-later
// The window's keyboard: the key table, typed text and the BIOS's key repeat.
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/front_end/typed_text.h"
#include "platform/keyboard.h"
#include "platform/keyboard_ring.h"
#include "platform/sdl/key_table.h"
#include "platform/sdl/keyboard_input.h"
#include "tests/support/kit_fixture.h"

namespace {

// One row of the key table test. An empty expected means that the press alone gives no key: either
// the key does nothing here, as F11, or its character is left to the text event that follows, as
// for a letter.
struct PressCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    uint16_t modifiers;
    std::optional<PcKey> expected;
};

// Each PcKey is a character and then a scan code. Keys without a character have 0 in front, so the
// arrow up is {0, 72}, and the keypad's 8 gives the same pair while KMOD_NUM is absent. With
// KMOD_NUM the row expects nothing, because the 8 then arrives as text. Ctrl with a letter gives
// the letter's number in the alphabet: A is 1 and Z is 26.
const PressCase PRESS_CASES[] = {
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, PcKey{13, 0x1C}},
    {"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, PcKey{13, 0x1C}},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, PcKey{27, 0x01}},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, PcKey{8, 0x0E}},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, PcKey{9, 0x0F}},
    {"ShiftTab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, PcKey{0, 0x0F}},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, PcKey{0, 72}},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, PcKey{0, 75}},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, PcKey{0, 77}},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, PcKey{0, 80}},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, PcKey{0, 71}},
    {"End", SDL_SCANCODE_END, SDLK_END, 0, PcKey{0, 79}},
    {"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, PcKey{0, 73}},
    {"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, PcKey{0, 81}},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, PcKey{0, 82}},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, PcKey{0, 83}},
    {"ArrowWithNumLock", SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM, PcKey{0, 72}},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, PcKey{0, 59}},
    {"F5", SDL_SCANCODE_F5, SDLK_F5, 0, PcKey{0, 63}},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, PcKey{0, 68}},
    {"F11GivesNothing", SDL_SCANCODE_F11, SDLK_F11, 0, std::nullopt},
    {"Keypad8NumLockOff", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, PcKey{0, 72}},
    {"Keypad4NumLockOff", SDL_SCANCODE_KP_4, SDLK_KP_4, 0, PcKey{0, 75}},
    {"Keypad6NumLockOff", SDL_SCANCODE_KP_6, SDLK_KP_6, 0, PcKey{0, 77}},
    {"Keypad2NumLockOff", SDL_SCANCODE_KP_2, SDLK_KP_2, 0, PcKey{0, 80}},
    {"Keypad7NumLockOff", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, PcKey{0, 71}},
    {"Keypad1NumLockOff", SDL_SCANCODE_KP_1, SDLK_KP_1, 0, PcKey{0, 79}},
    {"Keypad9NumLockOff", SDL_SCANCODE_KP_9, SDLK_KP_9, 0, PcKey{0, 73}},
    {"Keypad3NumLockOff", SDL_SCANCODE_KP_3, SDLK_KP_3, 0, PcKey{0, 81}},
    {"Keypad0NumLockOff", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, PcKey{0, 82}},
    {"KeypadPointNumLockOff", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, PcKey{0, 83}},
    {"Keypad5NumLockOffGivesNothing", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, std::nullopt},
    {"Keypad8NumLockOnIsTyped", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, std::nullopt},
    {"KeypadPointNumLockOnIsTyped", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},
    {"LetterIsTyped", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, std::nullopt},
    {"SpaceIsTyped", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, std::nullopt},
    {"CtrlA", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, PcKey{1, 0x1E}},
    {"CtrlZ", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, PcKey{26, 0x2C}},
    // On a French layout the A is where the Q is: the letter follows the layout, the scan code
    // the place.
    {"CtrlAOnAzerty", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, PcKey{1, 0x10}},
    {"ShiftGivesNothing", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
};

class KeyPress : public ::testing::TestWithParam<PressCase> {};

// The optional is compared as a whole, so a row that expects nothing also fails when some key does
// come back.
TEST_P(KeyPress, GivesThePcKey) {
    const PressCase& c = GetParam();
    EXPECT_EQ(pc_key_for_press(c.scancode, c.keycode, c.modifiers), c.expected);
}

// The row's name becomes the end of the test's name, as in Table/KeyPress.GivesThePcKey/CtrlA.
// GoogleTest takes only letters, digits and underscores there and wants each name once, so a new
// row needs a name of its own without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Table, KeyPress, ::testing::ValuesIn(PRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyPlace, TypedKeysHaveTheScanCodeOfTheirPlace) {
    // The lookup gets the place alone, with no layout and no modifiers. So the keypad's 5 has a
    // scan code here although its press with NumLock off gives no key, and 0 stands for a key
    // without one, such as Shift.
    const std::pair<SDL_Scancode, uint8_t> places[] = {
        {SDL_SCANCODE_A, 0x1E},     {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_1, 0x02},     {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_KP_5, 0x4C},  {SDL_SCANCODE_KP_PLUS, 0x4E},   {SDL_SCANCODE_LSHIFT, 0},
    };
    for (const auto& [scancode, scan] : places) {
        EXPECT_EQ(pc_scan_code(scancode), scan) << SDL_GetScancodeName(scancode);
    }
}

TEST(TypedText, BecomesCodePage437) {
    // SDL hands over typed text as UTF-8 and the game takes single bytes. Two bytes in may give
    // one out: C3 A9 becomes 82. What has no place in the code page, control characters and broken
    // sequences are dropped without a substitute, so the result can be empty and the characters
    // around a dropped one move together.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"a", {'a'}},
        {"Z~ ", {'Z', '~', ' '}},
        {"\xC3\xA9", {0x82}},                // e acute
        {"\xC3\x9F\xC3\xBC", {0xE1, 0x81}},  // sharp s, u umlaut
        {"\xE2\x82\xAC", {}},                // the euro sign is not in the code page
        {"\x01\x7F", {}},                    // control characters
        {"\xC3", {}},                        // a broken sequence
        {"\xE2\x96\x88!", {0xDB, '!'}},      // full block
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(cp437_from_utf8(text), expected) << text;
    }
}

// The events are built by hand and the times are plain milliseconds given to handle() and
// repeat(), so a minute of holding a key takes no waiting. GoogleTest builds the fixture anew for
// each test, so a key left held at the end of one test cannot repeat in the next.
class KeyboardInputTest : public KitTest {
  protected:
    // A nonzero repeat marks the press as the desktop's own repeat of a key already down. The same
    // helper makes key-up events, with SDL_KEYUP as the type.
    static SDL_Event key(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode,
                         uint16_t modifiers = 0, uint8_t repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = modifiers;
        event.key.repeat = repeat;
        return event;
    }

    static SDL_Event text(const char* typed) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event holds its text in an array of fixed size, so sizeof gives the capacity; a
        // longer text would be cut there and still end in a zero.
        SDL_strlcpy(event.text.text, typed, sizeof event.text.text);
        return event;
    }

    // The keys typed since the last look, as the game reads them: the scan code only for an
    // extended key.
    std::vector<PcKey> typed() {
        // Taking the keys also empties the list, so each look in a test counts only what came
        // since the look before.
        std::vector<PcKey> keys = input.take_typed();
        for (PcKey& key : keys) {
            // A key with a character loses its scan code here, so {'A', 0x1E} is compared as {'A',
            // 0}, while {0, 72} stays whole. The tests below therefore say nothing about the scan
            // codes of typed characters.
            key.scan = key.character == 0 ? key.scan : 0;
        }
        return keys;
    }

    KeyboardInput input;
};

TEST_F(KeyboardInputTest, TextIsTypedOnceAndAKeyThatTypesItselfSwallowsItsText) {
    // The press of a letter gives no key by itself; the 'A' comes from the text event after it and
    // must appear once, not twice.
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), 0);
    input.handle(text("A"), 0);
    input.handle(key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), 10);
    // Shift inverts NumLock on some desktops: the keypad's text must not come as well.
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT), 20);
    // The press before had no KMOD_NUM and already gave {0, 72}, so this "8" is swallowed.
    input.handle(text("8"), 20);
    input.handle(key(SDL_KEYUP, SDL_SCANCODE_KP_8, SDLK_KP_8), 30);
    // Now NumLock is on: the press gives nothing and the same text counts. The swallowing must end
    // with the earlier press, or this 8 would be lost too.
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), 40);
    input.handle(text("8"), 40);
    EXPECT_EQ(typed(), (std::vector<PcKey>{{'A', 0}, {0, 72}, {'8', 0}}));
}

TEST_F(KeyboardInputTest, AHeldKeyRepeatsAtTheBiosRateUntilReleased) {
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP), 1000);
    // One millisecond before the first repeat is due: only the press itself has been typed.
    input.repeat(1499);
    EXPECT_EQ(typed().size(), 1u);
    // The desktop's own repeat is ignored.
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, 0, 1), 1500);
    // The delay is 500 ms from the press at 1000. Exactly one key must come: a second would mean
    // that the desktop's repeat just handled had been typed too.
    input.repeat(1500);
    EXPECT_EQ(typed(), (std::vector<PcKey>{{0, 72}}));
    // One call types all repeats that have fallen due since the last one, here three, so a late
    // caller loses none of them.
    input.repeat(1500 + PC_REPEAT_INTERVAL_MS * 3);
    EXPECT_EQ(typed().size(), 3u);
    input.handle(key(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP), 1800);
    input.repeat(5000);
    EXPECT_TRUE(typed().empty());
    // With no key held there is no next repeat, and the caller gets an empty value instead of a
    // time.
    EXPECT_FALSE(input.next_repeat_ms().has_value());
}

TEST_F(KeyboardInputTest, TheDesktopsRepeatOfATypedKeyTypesNothing) {
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p), 0);
    input.handle(text("p"), 0);
    // The desktop sends a press and a text for each of its repeats, here 16 times, from 30 to 480
    // ms. Both must be ignored, the text as well as the press.
    for (int64_t at = 30; at < PC_REPEAT_DELAY_MS; at += 30) {
        input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p, 0, 1), at);
        input.handle(text("p"), at);
        input.repeat(at);
    }
    EXPECT_EQ(typed(), (std::vector<PcKey>{{'p', 0}}));
    // The first repeat is still due one delay after the real press. Had the desktop's repeats
    // restarted the wait, the one at 480 would have put it off and nothing would be typed here.
    input.repeat(PC_REPEAT_DELAY_MS);
    EXPECT_EQ(typed(), (std::vector<PcKey>{{'p', 0}}));
}

TEST_F(KeyboardInputTest, ATypedKeyRepeatsItsCharacter) {
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_J, SDLK_j), 0);
    input.handle(text("j"), 0);
    // A letter's press carries no character, so the repeat has to use the one the text event
    // brought.
    input.repeat(PC_REPEAT_DELAY_MS);
    EXPECT_EQ(typed(), (std::vector<PcKey>{{'j', 0}, {'j', 0}}));
}

TEST_F(KeyboardInputTest, OnlyTheLastKeyPressedRepeatsAndLosingFocusReleasesIt) {
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), 0);
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT), 100);
    // Letting go of a key that is no longer the repeating one must not stop the key pressed after
    // it.
    input.handle(key(SDL_KEYUP, SDL_SCANCODE_LEFT, SDLK_LEFT), 200);
    // The delay counts from the second press, at 100. The left arrow gets no repeat at all, though
    // its own delay would have ended earlier.
    input.repeat(100 + PC_REPEAT_DELAY_MS);
    EXPECT_EQ(typed(), (std::vector<PcKey>{{0, 75}, {0, 77}, {0, 77}}));
    // No key-up event arrives for the right arrow here; release() alone must end its repeat.
    input.release();
    input.repeat(10000);
    EXPECT_TRUE(typed().empty());
}

TEST_F(KeyboardInputTest, RepeatsBeyondARingsWorthWaitingAreDropped) {
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN), 0);
    // A whole minute falls due in a single call, far more repeats than may wait.
    input.repeat(60000);
    // The press itself counts towards the limit, so it takes one of the places and the repeats
    // fill the others.
    EXPECT_EQ(typed().size(), static_cast<size_t>(KEYBOARD_RING_KEYS));
    // The repeat goes on from now, not from the keys it could not type.
    input.repeat(60000 + PC_REPEAT_INTERVAL_MS);
    EXPECT_EQ(typed().size(), 1u);
}

}  // namespace
