// SPDX-License-Identifier: GPL-2.0-or-later
// The replay viewer's controls: where each command takes the replay, and what the backend is told
// to do at each moment the program reaches on the way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/front_end/replay_viewer.h"
#include "platform/front_end/replay_viewer_keys.h"

namespace {

using Course = ReplayViewer::Course;
using Command = ViewerCommand;
// All times here are in microseconds of the replay. The status text shows them as minutes, seconds
// and hundredths, so 166 s less one frame reads 2:45.98.
constexpr int64_t FRAME = ReplayViewer::FRAME_US;
constexpr int64_t SECOND = 1000000;

// One step of a case: a command given while the program stands at now_us, or the program
// reaching now_us (idling to until_us) and the course it is told, with the moment a resumed
// replay keeps pace from (-1: none) and the viewer's status.
struct Step {
    // give, restarted and ended only tell the viewer something and check nothing; their effect
    // shows at the next reach, the one kind that compares answers.
    enum Kind { give, reach, restarted, ended } kind;
    Command command = Command::play_or_pause;
    int64_t now_us = 0;
    int64_t until_us = -1;  // -1: a moment, not an idle
    // What the cases expect of a course: run_on while the wanted moment is still ahead, hold once
    // a paused replay has reached or passed it, restart when it lies behind the program, and
    // keep_pace when the replay simply plays.
    Course course = Course::keep_pace;
    // -1 can stand for no moment because a resumed replay never starts below 0: going back too far
    // stops at 0, which is itself a valid value here.
    int64_t resumed_from_us = -1;
    const char* status = nullptr;  // not checked when null
};

// The time matters for a command given during play, such as a pause, which holds at the moment it
// was asked and not where the program happens to stand.
Step give(Command command, int64_t now_us) {
    return Step{Step::give, command, now_us};
}

// Leaves until_us at -1, which the test turns into a span of no length from now_us to now_us.
Step reach(int64_t now_us, Course course, int64_t resumed_from_us = -1,
           const char* status = nullptr) {
    return Step{Step::reach, Command::play_or_pause, now_us, -1, course, resumed_from_us, status};
}

// The same kind as reach() but with a real span. A wanted moment inside it counts as reached
// although now_us is still before it: idling from 3 s to 8 s covers a jump to 7 s, so the answer
// is keep_pace from 7 s and not run_on.
Step idle(int64_t now_us, int64_t until_us, Course course, int64_t resumed_from_us = -1,
          const char* status = nullptr) {
    return Step{Step::reach, Command::play_or_pause, now_us, until_us,
                course,      resumed_from_us,        status};
}

// Belongs after a reach that expects restart. Only from here on may a case go to earlier times,
// since the program then runs from its beginning again.
Step restarted() {
    return Step{Step::restarted};
}

// The steps share one viewer and run in order, so each expected answer depends on all the commands
// before it.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Jumps count from the moment last wanted, not from the time of the key. Two of 5 s and one of 60
// s from 0 lead to 70 s; from a pause at 1 s, a jump typed at 9 s leads to 6 s. Frames do
// likewise: a hold reached 3 us late still has its next frame at SECOND + 2 * FRAME. Going 60 s
// back from 20 s stops at 0. A moment before the pause needs no restart while the program has not
// passed it: paused at 3 s in an idle begun at 1 s, a frame back is still ahead.
const Case CASES[] = {
    {"a pause holds where the program stands and play goes on from there",
     {reach(1000, Course::keep_pace), give(Command::play_or_pause, 1000),
      reach(1000, Course::hold, -1, "paused at 0:00.00"), reach(1000, Course::hold),
      give(Command::play_or_pause, 1000), reach(1000, Course::keep_pace, 1000, "")}},
    {"a pause asked while the program lags holds at the moment asked",
     {reach(1000, Course::keep_pace), give(Command::play_or_pause, 20000),
      reach(15000, Course::run_on), reach(20010, Course::hold, -1, "paused at 0:00.02")}},
    {"a frame ahead runs one frame on from the pause and holds there",
     {reach(SECOND, Course::keep_pace), give(Command::play_or_pause, SECOND),
      reach(SECOND, Course::hold), give(Command::frame_ahead, SECOND),
      reach(SECOND + FRAME - 1, Course::run_on), reach(SECOND + FRAME + 3, Course::hold),
      give(Command::frame_ahead, SECOND + FRAME + 3), reach(SECOND + 2 * FRAME - 1, Course::run_on),
      reach(SECOND + 2 * FRAME, Course::hold, -1, "paused at 0:01.02")}},
    {"a frame ahead while playing pauses one frame on",
     {reach(500, Course::keep_pace), give(Command::frame_ahead, 700),
      reach(700 + FRAME, Course::hold)}},
    {"a jump ahead runs on and plays from its moment, also in an idle that covers it",
     {reach(2 * SECOND, Course::keep_pace), give(Command::ahead, 2 * SECOND),
      reach(3 * SECOND, Course::run_on, -1, "going to 0:07.00"),
      idle(3 * SECOND, 8 * SECOND, Course::keep_pace, 7 * SECOND)}},
    {"jumps given before the first ends add up",
     {reach(0, Course::keep_pace), give(Command::ahead, 0), give(Command::ahead, 100),
      give(Command::far_ahead, 200), reach(69 * SECOND, Course::run_on),
      reach(70 * SECOND, Course::keep_pace, 70 * SECOND)}},
    {"a jump from a pause stays paused at its moment",
     {reach(SECOND, Course::keep_pace), give(Command::play_or_pause, SECOND),
      reach(SECOND, Course::hold), give(Command::ahead, 9 * SECOND),
      idle(SECOND, 2 * SECOND, Course::run_on), idle(2 * SECOND, 7 * SECOND, Course::hold),
      reach(7 * SECOND, Course::hold, -1, "paused at 0:06.00")}},
    {"back starts the replay again and runs to the moment before",
     {reach(20 * SECOND, Course::keep_pace), give(Command::play_or_pause, 20 * SECOND),
      reach(20 * SECOND, Course::hold), give(Command::back, 0), reach(20 * SECOND, Course::restart),
      restarted(), reach(1000, Course::run_on),
      reach(15 * SECOND, Course::hold, -1, "paused at 0:15.00")}},
    {"back while playing plays on from the moment before",
     {reach(20 * SECOND, Course::keep_pace), give(Command::far_back, 20 * SECOND),
      reach(20 * SECOND, Course::restart), restarted(), reach(2000, Course::keep_pace, 0)}},
    {"a frame back from a pause holds one frame before it",
     {reach(SECOND, Course::keep_pace), give(Command::play_or_pause, SECOND),
      reach(SECOND, Course::hold), give(Command::frame_back, SECOND),
      reach(SECOND, Course::restart), restarted(), reach(SECOND - FRAME - 1, Course::run_on),
      reach(SECOND - FRAME, Course::hold)}},
    {"back within an idle that holds needs no new start",
     {reach(SECOND, Course::keep_pace), give(Command::play_or_pause, 3 * SECOND),
      idle(SECOND, 4 * SECOND, Course::hold), give(Command::frame_back, SECOND),
      idle(SECOND, 4 * SECOND, Course::hold, -1, "paused at 0:02.98")}},
    {"after the end a frame back starts again and pauses a frame before the end",
     {reach(9 * SECOND, Course::keep_pace), Step{Step::ended, Command::play_or_pause, 9 * SECOND},
      give(Command::frame_back, 12 * SECOND), reach(9 * SECOND, Course::restart), restarted(),
      reach(9 * SECOND - FRAME, Course::hold, -1, "paused at 0:08.98")}},
    {"after the end a jump ahead goes nowhere",
     {reach(9 * SECOND, Course::keep_pace), Step{Step::ended, Command::play_or_pause, 9 * SECOND},
      give(Command::ahead, 12 * SECOND),
      reach(9 * SECOND, Course::run_on, -1, "going to 0:14.00")}},
    {"home goes back to the very start",
     {reach(5 * SECOND, Course::keep_pace), give(Command::to_start, 5 * SECOND),
      reach(5 * SECOND, Course::restart), restarted(), reach(0, Course::keep_pace, 0)}},
    {"a pause given while a jump is under way ends it paused, and play again ends it playing",
     {reach(0, Course::keep_pace), give(Command::ahead, 0), give(Command::play_or_pause, 100),
      reach(5 * SECOND, Course::hold), give(Command::ahead, 0), give(Command::play_or_pause, 100),
      reach(10 * SECOND, Course::keep_pace, 10 * SECOND)}},
};

TEST(ReplayViewer, EachCommandTakesTheReplayWhereItSays) {
    for (const Case& test : CASES) {
        SCOPED_TRACE(test.name);
        // A new viewer for each case, so that no pause, jump or pace carries over from the one
        // before.
        ReplayViewer viewer;
        for (size_t i = 0; i < test.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = test.steps[i];
            switch (step.kind) {
                case Step::give:
                    viewer.give(step.command, step.now_us);
                    break;
                case Step::restarted:
                    viewer.restarted();
                    break;
                case Step::ended:
                    viewer.ended(step.now_us);
                    break;
                case Step::reach: {
                    const int64_t until = step.until_us < 0 ? step.now_us : step.until_us;
                    // Asked before the two checks below, which look at the state the viewer has
                    // once it has answered for this moment.
                    EXPECT_EQ(viewer.course(step.now_us, until), step.course);
                    // Checked at every reach, so a step that leaves the default -1 also demands
                    // that the viewer reports no resumption there.
                    EXPECT_EQ(viewer.take_resumed_from().value_or(-1), step.resumed_from_us);
                    if (step.status != nullptr) {
                        EXPECT_EQ(viewer.status_text(), step.status);
                    }
                    break;
                }
            }
        }
    }
}

// The pause is set before the program has reached any moment, as when a replay is opened paused.
// The second look ends one microsecond short of 12 s and must still run on; the last comes 40 us
// late and must hold all the same.
TEST(ReplayViewer, APauseAtAMomentRunsThereAndHolds) {
    ReplayViewer viewer;
    viewer.pause_at(12 * SECOND);
    EXPECT_EQ(viewer.course(0, 0), Course::run_on);
    EXPECT_EQ(viewer.course(11 * SECOND, 12 * SECOND - 1), Course::run_on);
    EXPECT_EQ(viewer.course(12 * SECOND + 40, 12 * SECOND + 40), Course::hold);
    EXPECT_EQ(viewer.status_text(), "paused at 0:12.00");
}

// The wanted 500 s is never reached because the replay ends at 166 s. ended() must drop that jump
// and make the end the moment to count from; otherwise a frame back would aim just below 500 s and
// run on instead of starting again.
TEST(ReplayViewer, AJumpPastTheEndStopsThereAndGoesBackFromThere) {
    ReplayViewer viewer;
    viewer.pause_at(500 * SECOND);
    EXPECT_EQ(viewer.course(100 * SECOND, 100 * SECOND), Course::run_on);
    EXPECT_TRUE(viewer.going());
    viewer.ended(166 * SECOND);
    EXPECT_FALSE(viewer.going());
    // The time given is 0, yet the frame is taken off 166 s: after the end, the viewer's own
    // moment counts and not the time of the key.
    viewer.give(Command::frame_back, 0);
    EXPECT_EQ(viewer.course(166 * SECOND, 166 * SECOND), Course::restart);
    // Without this call the viewer would not know that the program is back at its beginning, where
    // the wanted moment is ahead again.
    viewer.restarted();
    EXPECT_EQ(viewer.course(166 * SECOND - FRAME, 166 * SECOND - FRAME), Course::hold);
    EXPECT_EQ(viewer.status_text(), "paused at 2:45.98");
}

// One viewer goes through all the rows, so their order matters. From 1x: one step down gives 1/2x
// and three more stay there; two up pass 1x to 2x, one more gives 4x, and five more stop at 8x;
// three down then pass 4x and 2x and end at 1x.
TEST(ReplayViewer, ThePaceStepsFromAHalfToEightTimesAndStopsAtTheEnds) {
    const struct {
        Command command;
        int times;
        Pace pace;
        const char* status;
    } steps[] = {
        {Command::slower, 1, {1, 2}, "at 1/2x"}, {Command::slower, 3, {1, 2}, "at 1/2x"},
        {Command::faster, 2, {2, 1}, "at 2x"},   {Command::faster, 1, {4, 1}, "at 4x"},
        {Command::faster, 5, {8, 1}, "at 8x"},   {Command::slower, 3, {1, 1}, ""},
    };
    ReplayViewer viewer;
    for (const auto& step : steps) {
        for (int i = 0; i < step.times; ++i) {
            viewer.give(step.command, 0);
        }
        // The two parts are compared one by one, so a pace must come in exactly this form: 2 to 4
        // would fail where 1 to 2 is expected, though the speed is the same.
        EXPECT_EQ(viewer.pace().emulated, step.pace.emulated) << step.status;
        EXPECT_EQ(viewer.pace().real, step.pace.real) << step.status;
        EXPECT_EQ(viewer.status_text(), step.status);
        EXPECT_EQ(viewer.course(0, 0), Course::keep_pace);  // a pace is no jump
    }
}

// Neither the character nor the scan code decides alone. The full stop and the > share a scan code
// and both step a frame, while Space's scan code without its character, or the right arrow's with
// an M, must give no command.
TEST(ReplayViewerKeys, TheViewersKeysAndNoneOfTheOthers) {
    const struct {
        PcKey key;
        std::optional<Command> command;
    } keys[] = {
        {KEY_SPACE, Command::play_or_pause},
        {PcKey{'.', 0x34}, Command::frame_ahead},
        {PcKey{'>', 0x34}, Command::frame_ahead},
        {PcKey{',', 0x33}, Command::frame_back},
        {KEY_RIGHT, Command::ahead},
        {KEY_LEFT, Command::back},
        {KEY_PAGE_DOWN, Command::far_ahead},
        {KEY_PAGE_UP, Command::far_back},
        {PcKey{'-', 0x0C}, Command::slower},
        {PcKey{'+', 0x4E}, Command::faster},  // the keypad's
        {PcKey{'=', 0x0D}, Command::faster},
        {KEY_HOME, Command::to_start},
        {KEY_ESC, std::nullopt},  // ends the replay, as ever
        {KEY_TAB, std::nullopt},  // hurries it while held
        {KEY_ENTER, std::nullopt},
        {KEY_UP, std::nullopt},
        {PcKey{'q', 0x10}, std::nullopt},
        {PcKey{0, 0x39}, std::nullopt},          // no character: not Space
        {PcKey{'M', SCAN_RIGHT}, std::nullopt},  // a character on the arrow's place
    };
    // The optionals are compared whole, so a key outside the viewer's set fails if it gives any
    // command at all. The key's name in the message tells which row failed.
    for (const auto& entry : keys) {
        EXPECT_EQ(viewer_command_of(entry.key), entry.command) << pc_key_name(entry.key);
    }
}

}  // namespace
