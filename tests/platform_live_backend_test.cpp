// SPDX-License-Identifier: GPL-2.0-or-later
// The live backend of the window and the page, on a front end whose real time and events the test
// gives: the emulated moment at which a key or a close arrives, a stall forgiven and noted, a
// hurried replay, the end of a replay and the exit check, and when a picture is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/front_end/live_backend.h"
#include "platform/session_recorder.h"
#include "tests/support/kit_fixture.h"

namespace {

constexpr int64_t UNTIL_US = 2000000;  // every idle of the tests ends by then at the latest

enum class Happening { key, close, tab_down, tab_up, focus_lost };

struct FrontEndEvent {
    int64_t real_us;
    Happening what;
    PcKey key{};
};

// The program's end, which the front end makes by throwing.
struct Ended {
    int code;
};

// Real time passes only when the live backend waits; events come at their real moments.
class FakeFrontEnd : public FrontEnd {
  public:
    int64_t now_us = 0;
    std::deque<FrontEndEvent> events;  // by real moment
    bool holds_ended_replay = true;
    bool held = false;
    std::vector<bool> closed_keeping_picture;
    int drawn = 0;  // how many changes the visual page has had
    int shown = 0;
    struct Present {
        int64_t real_us;
        int drawn;
        bool operator==(const Present&) const = default;
    };
    std::vector<Present> presents;

    int64_t real_us() const override { return now_us; }
    int64_t ahead_slack_us() const override { return 1000; }
    bool display_available() override { return true; }
    void open_display() override {}
    void close_display(bool keep_picture) override {
        closed_keeping_picture.push_back(keep_picture);
    }
    bool needs_present() const override { return drawn != shown; }
    void present() override {
        shown = drawn;
        presents.push_back({now_us, drawn});
    }
    int64_t frame_us() const override { return 16667; }
    void serve_input(LiveEvents& live, int64_t, bool take_events) override {
        if (take_events) {
            deliver(live);
        }
    }
    bool wait(LiveEvents& live, int64_t timeout_us) override {
        const int64_t until = now_us + timeout_us;
        if (!events.empty() && events.front().real_us <= until) {
            now_us = std::max(now_us, events.front().real_us);
            deliver(live);
            return true;
        }
        now_us = until;
        return false;
    }
    std::optional<int64_t> next_service_us(int64_t) const override { return std::nullopt; }
    void speaker_port_written(uint16_t, uint8_t, int64_t, int64_t) override {}
    void advance_sound(int64_t, int64_t) override {}
    bool hold_ended_replay() override {
        held = true;
        return holds_ended_replay;
    }
    [[noreturn]] void end(int code) override { throw Ended{code}; }

  private:
    void deliver(LiveEvents& live) {
        while (!events.empty() && events.front().real_us <= now_us) {
            const FrontEndEvent event = events.front();
            events.pop_front();
            switch (event.what) {
                case Happening::key:
                    live.type(event.key);
                    break;
                case Happening::close:
                    live.close();
                    break;
                case Happening::tab_down:
                case Happening::tab_up:
                    live.hurry(event.what == Happening::tab_down);
                    break;
                case Happening::focus_lost:
                    live.keyboard_lost();
                    break;
            }
        }
    }
};

const PcKey KEY_A{'a', 0x1E};
const PcKey KEY_P{'p', 0x19};
const PcKey KEY_ESC{CHAR_ESC, 0x01};

struct ScriptedKey {
    int64_t at_us;
    PcKey key;
};

struct ArrivalCase {
    const char* name;
    bool replay;
    std::vector<ScriptedKey> recording;
    std::vector<FrontEndEvent> events;
    int64_t stall_real_us;  // real time already passed when the game first draws
    int64_t drawn_us;       // the cost the game draws for before it idles
    int64_t idle_ends_us;   // the moment the idle ends, and the pump after it
    std::vector<uint8_t> typed;
    bool close;
    int64_t real_after_us;  // real time when the pump has taken what came
    std::string note;       // the recording's last line
};

const ArrivalCase ARRIVAL_CASES[] = {
    {"AKeyInAnIdleArrivesAtItsRealMoment",
     false,
     {},
     {{300000, Happening::key, KEY_A}},
     0,
     0,
     300000,
     {'a'},
     false,
     300000,
     ""},
    {"AKeyWhileTheGameIsAheadArrivesAtThePresentMoment",
     false,
     {},
     {{2000, Happening::key, KEY_A}},
     0,
     5000,
     5000,
     {'a'},
     false,
     5000,
     ""},
    {"AStallIsForgivenAndNoted",
     false,
     {},
     {{510000, Happening::key, KEY_A}},
     500000,
     1000,
     1000 + RealTimePace::LAG_KEPT_US + 10000,
     {'a'},
     false,
     510000,
     "# a stall of 0.474000 s of real time forgiven at 0.001000\n"},
    {"AShortLagIsMadeUpUnnoted",
     false,
     {},
     {{30000, Happening::key, KEY_A}},
     20000,
     1000,
     30000,
     {'a'},
     false,
     30000,
     ""},
    {"ACloseInAnIdleArrivesAtItsRealMoment",
     false,
     {},
     {{400000, Happening::close}},
     0,
     0,
     400000,
     {},
     true,
     400000,
     ""},
    {"AReplayTakesTheRecordingsKeysNotThePlayers",
     true,
     {{300000, KEY_P}},
     {{100000, Happening::key, KEY_A}},
     0,
     0,
     300000,
     {'p'},
     false,
     300000,
     ""},
    {"EscEndsAReplayAsACloseDoes",
     true,
     {{800000, KEY_P}},
     {{200000, Happening::key, KEY_ESC}},
     0,
     0,
     200000,
     {},
     true,
     200000,
     ""},
    {"TabHurriesAReplayEightTimes",
     true,
     {{800000, KEY_P}},
     {{0, Happening::tab_down}},
     0,
     0,
     800000,
     {'p'},
     false,
     100000,
     ""},
    {"ReleasingTabOrLosingTheKeyboardEndsTheHurry",
     true,
     {{800000, KEY_P}},
     {{0, Happening::tab_down}, {50000, Happening::focus_lost}},
     0,
     0,
     800000,
     {'p'},
     false,
     50000 + 400000,
     ""},
    {"TabDoesNotHurryTheGame",
     false,
     {},
     {{0, Happening::tab_down}, {90000, Happening::close}},
     0,
     0,
     90000,
     {},
     true,
     90000,
     ""},
};

class LiveBackendArrival : public KitTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(LiveBackendArrival, WhatCameIsTakenAtThePumpOfItsEmulatedMoment) {
    const ArrivalCase& c = GetParam();
    FakeFrontEnd front_end;
    LiveBackend live(front_end, 0);
    install_backend(&live);
    std::vector<std::string> lines;
    recording_start([&lines](const std::string& line) { lines.push_back(line); },
                    [] { return std::string(); }, {});
    if (c.replay) {
        ScheduledInput recording;
        for (const ScriptedKey& scripted : c.recording) {
            recording.type_keys(scripted.at_us, {scripted.key});
        }
        live.replay(std::move(recording), 0);
    }
    front_end.events.assign(c.events.begin(), c.events.end());
    front_end.now_us = c.stall_real_us;

    if (c.drawn_us > 0) {
        live.time_passed(c.drawn_us);
    }
    EXPECT_EQ(live.idle(c.drawn_us, UNTIL_US), c.idle_ends_us);
    BackendInput input;
    live.take_input(c.idle_ends_us, input);
    std::vector<uint8_t> typed;
    for (const PcKey& key : input.keys) {
        typed.push_back(key.character);
    }
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(input.close, c.close);
    EXPECT_EQ(front_end.now_us, c.real_after_us);
    // The heading and the clock, then the note.
    EXPECT_EQ(lines.size(), c.note.empty() ? 2u : 3u);
    if (!c.note.empty()) {
        EXPECT_EQ(lines.back(), c.note);
    }

    if (c.close) {
        // Once closed, the way out comes at once: nothing is waited for.
        live.time_passed(c.idle_ends_us + 5000000);
        EXPECT_EQ(front_end.now_us, c.real_after_us);
    }
    recording_reset();
    install_backend(&headless);
}

INSTANTIATE_TEST_SUITE_P(Table, LiveBackendArrival, ::testing::ValuesIn(ARRIVAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The game's drawing as the backend hears of it: emulated time spent up to a moment, after a
// change of the visual page or not.
struct Drawn {
    int64_t at_us;
    bool changes;
};

struct PresentCase {
    const char* name;
    std::vector<Drawn> drawing;  // from real and emulated moment 100 ms, the last picture at 0
    std::vector<FrontEndEvent> events;
    std::vector<FakeFrontEnd::Present> presents;
    int64_t real_after_us;       // real time when the drawing has been heard of
    std::vector<uint8_t> typed;  // taken at the drawing's last moment
};

constexpr int64_t QUIET_US = 100000;
constexpr int64_t FRAME_US = 16667;

const PresentCase PRESENT_CASES[] = {
    {"AChangeAfterAQuietSpellIsShownBeforeItsTimeIsPaid",
     {{QUIET_US + 2000, false}, {QUIET_US + 3000, true}},
     {},
     {{QUIET_US, 1}},
     QUIET_US + 3000,
     {}},
    {"ADrawingOfAFrameOrMoreIsPaidAsItGoes",
     {{QUIET_US + 20000, false}, {QUIET_US + 21000, true}},
     {},
     {{QUIET_US + 20000, 1}},
     QUIET_US + 20000,
     {}},
    {"APictureStaysAFrameWhileTheNextWaitsItsTime",
     {{QUIET_US + 3000, true},
      {QUIET_US + 4000, true},
      {QUIET_US + 10000, false},
      {QUIET_US + 20000, false}},
     {},
     {{QUIET_US, 1}, {QUIET_US + FRAME_US, 2}},
     QUIET_US + 20000,
     {}},
    {"AKeyTypedWhileTheTimeIsPaidArrivesAtTheMomentTheDrawingReached",
     {{QUIET_US + 2000, false}, {QUIET_US + 3000, true}},
     {{QUIET_US + 1000, Happening::key, KEY_A}},
     {{QUIET_US, 1}},
     QUIET_US + 3000,
     {'a'}},
};

class LiveBackendPresent : public KitTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(LiveBackendPresent, ThePictureComesFirstAndTheGamesMomentsStay) {
    const PresentCase& c = GetParam();
    FakeFrontEnd front_end;
    LiveBackend live(front_end, 0);
    install_backend(&live);
    front_end.events.assign(c.events.begin(), c.events.end());
    front_end.now_us = QUIET_US;
    live.time_passed(QUIET_US);
    for (const Drawn& drawn : c.drawing) {
        front_end.drawn += drawn.changes ? 1 : 0;
        live.time_passed(drawn.at_us);
    }
    EXPECT_EQ(front_end.presents, c.presents);
    EXPECT_EQ(front_end.now_us, c.real_after_us);
    BackendInput input;
    live.take_input(c.drawing.back().at_us, input);
    std::vector<uint8_t> typed;
    for (const PcKey& key : input.keys) {
        typed.push_back(key.character);
    }
    EXPECT_EQ(typed, c.typed);
    install_backend(&headless);
}

INSTANTIATE_TEST_SUITE_P(Table, LiveBackendPresent, ::testing::ValuesIn(PRESENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    bool replay;
    bool esc_first;           // Esc ends the replay before the program ends
    bool holds_ended_replay;  // the front end keeps the last picture until Esc
    bool held;                // the front end was asked to hold the picture
    int64_t real_after_us;    // real time when the front end ends the program
    bool picture_kept;        // the screen closed keeping its picture
};

const EndCase END_CASES[] = {
    {"AReplayThatEndsByItselfHoldsItsPictureUntilEsc", true, false, true, true, 3000000, true},
    {"AReplayEndedByEscEndsAtOnce", true, true, true, false, 200000, false},
    {"AFrontEndThatHoldsNothingEndsAtOnce", true, false, false, true, 0, true},
    {"AGameEndsAtOnce", false, false, true, false, 0, false},
};

class LiveBackendEnd : public KitTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LiveBackendEnd, TheExitCheckDecidesTheCodeAndAnEndedReplayWaitsAsTheFrontEndSays) {
    const EndCase& c = GetParam();
    FakeFrontEnd front_end;
    front_end.holds_ended_replay = c.holds_ended_replay;
    LiveBackend live(front_end, 0);
    install_backend(&live);
    if (c.replay) {
        live.replay(ScheduledInput{}, 0);
    }
    int checked = -1;
    live.set_exit_check([&checked](int code) {
        checked = code;
        return code + 3;
    });
    if (c.esc_first) {
        front_end.events.push_back({200000, Happening::key, KEY_ESC});
        EXPECT_EQ(live.idle(0, UNTIL_US), 200000);
        BackendInput input;
        live.take_input(200000, input);
        EXPECT_TRUE(input.close);
    }
    front_end.events.push_back({3000000, Happening::key, KEY_ESC});
    live.close_display();
    try {
        live.exit_program(0);
        ADD_FAILURE() << "the program went on";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.code, 3);
    }
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(front_end.held, c.held);
    EXPECT_EQ(front_end.now_us, c.real_after_us);
    EXPECT_EQ(front_end.closed_keeping_picture, std::vector<bool>{c.picture_kept});
    install_backend(&headless);
}

INSTANTIATE_TEST_SUITE_P(Table, LiveBackendEnd, ::testing::ValuesIn(END_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
