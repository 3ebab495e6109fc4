// SPDX-License-Identifier: GPL-2.0-or-later
// The window's events as the live backend hears of them: keys typed, Tab's hurry, the keyboard
// lost, the window closed; the port's own Alt+Enter never reaches the game. No window is opened:
// the events are put into SDL's queue as the desktop would.
#include "platform/sdl/sdl_front_end.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the front end told, one word each.
class HeardEvents : public LiveEvents {
  public:
    // In the order of the calls, which the cases compare as well.
    std::vector<std::string> heard;

    bool replaying() const override { return true; }
    bool type(PcKey key) override {
        // Both numbers are written in decimal: Enter, with character 13 and scan code 0x1C, is
        // heard as "type 13/28".
        heard.push_back("type " + std::to_string(key.character) + "/" + std::to_string(key.scan));
        return true;
    }
    void close() override { heard.push_back("close"); }
    void hurry(bool held) override { heard.push_back(held ? "hurry" : "unhurry"); }
    void keyboard_lost() override { heard.push_back("lost"); }
};

SDL_Event key_event(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = 0) {
    SDL_Event event{};
    event.type = type;
    // The state follows from the type, so the two cannot disagree; a type other than SDL_KEYDOWN
    // counts as released.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event window_event(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event quit_event() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

struct EventCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<SDL_Event> events;
    // The complete list expected; an empty one means that the front end must tell nothing.
    std::vector<std::string> heard;
};

// Tab is expected as a typed key only after its release, behind "hurry" and "unhurry". Alt+Enter
// expects silence for the release as well as the press.
const EventCase EVENT_CASES[] = {
    {"TheWindowClosed", {window_event(SDL_WINDOWEVENT_CLOSE)}, {"close"}},
    {"AskedToEnd", {quit_event()}, {"close"}},
    {"EnterIsTyped", {key_event(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN)}, {"type 13/28"}},
    {"TabHurriesWhileHeld",
     {key_event(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB),
      key_event(SDL_KEYUP, SDL_SCANCODE_TAB, SDLK_TAB)},
     {"hurry", "unhurry", "type 9/15"}},
    {"TheKeyboardLost", {window_event(SDL_WINDOWEVENT_FOCUS_LOST)}, {"lost"}},
    {"AltEnterIsThePorts",
     {key_event(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
      key_event(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)},
     {}},
};

class SdlFrontEndEvents : public ::testing::TestWithParam<EventCase> {
  protected:
    // Only SDL's event queue is started, which needs no display. SDL counts these starts, so each
    // is paired with the quit in TearDown.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

TEST_P(SdlFrontEndEvents, AreToldToTheLiveBackend) {
    const EventCase& c = GetParam();
    SdlFrontEnd window;
    // Copied because the table is const and SDL_PushEvent takes a pointer to a non-const event. It
    // returns 1 when the event is queued, 0 when a filter drops it and a negative number on an
    // error.
    for (SDL_Event event : c.events) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    HeardEvents live;
    // One call has to serve the whole queue, since a case may hold both the press and the release
    // of a key.
    window.serve_input(live, 0, true);
    EXPECT_EQ(live.heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Table, SdlFrontEndEvents, ::testing::ValuesIn(EVENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
