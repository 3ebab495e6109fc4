// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/screens_fixture.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>

#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "shell/main_loop.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"

namespace {

// Well after the blank title and the first menu picture; each step leaves the program ample
// time to finish drawing before the next.
constexpr int64_t FIRST_STEP_US = 20000000;
// Steps fall at 20 s, 120 s, 220 s and so on, in the headless backend's microseconds.
constexpr int64_t STEP_US = 100000000;
// Must stay below STEP_US, so that the Esc comes before the step that checks the prompt.
constexpr int64_t GAME_LENGTH_US = 5000000;

// Bottom right, outside the pit, in a colour the help texts never take.
constexpr int MARK_X = 639;
constexpr int MARK_Y = 349;
constexpr int MARK_COLOR = 13;

}  // namespace

// The scan code is left at 0, so a key that needs one is given as a PcKey of its own, as ENTER_KEY
// and ESC_KEY are. An empty string gives no keys.
std::vector<PcKey> keys(std::string_view characters) {
    std::vector<PcKey> typed;
    for (const char c : characters) {
        typed.push_back(PcKey{static_cast<uint8_t>(c), 0});
    }
    return typed;
}

void MenuReplay::SetUp() {
    KitTest::SetUp();
    // Opening the file is what creates it, or empties it; the write of 0 bytes adds nothing. The
    // relative name puts it in the current folder.
    std::ofstream("vorka.img", std::ios::binary).write("", 0);
    next_step_us_ = FIRST_STEP_US;
}

void MenuReplay::step(const std::vector<PcKey>& typed, std::function<void()> checks) {
    add_step(typed, std::move(checks), true);
}

// Five seconds into the game started by the step before: the game ends before its first block
// lands, so no score enters the table and the prompt follows at once.
void MenuReplay::end_game_with_esc() {
    // next_step_us_ already points one step ahead, so STEP_US is taken off to get back to the step
    // that typed Enter. After a single step it is 120 s, which gives 120 - 100 + 5 = 25 s. Without
    // a step before it the time would be negative.
    const int64_t at_us = next_step_us_ - STEP_US + GAME_LENGTH_US;
    // Scheduled directly and not through add_step: the game is running here, not waiting for a
    // key, and next_step_us_ must stay as it is for the step that follows.
    headless.schedule(at_us,
                      [] { EXPECT_TRUE(keyboard_ring_push(ESC_KEY.character, ESC_KEY.scan)); });
}

void MenuReplay::add_step(const std::vector<PcKey>& typed, std::function<void()> checks,
                          bool program_waits) {
    const int64_t at_us = next_step_us_;
    next_step_us_ += STEP_US;
    // The keys and checks are held by value because the step runs later, inside run(), when the
    // caller's arguments are gone.
    headless.schedule(at_us, [this, at_us, typed, checks = std::move(checks), program_waits] {
        if (program_waits) {
            // A step served later than its time means that the program was still busy, so the
            // checks would see an unfinished picture.
            EXPECT_EQ(headless.now_us(), at_us) << "the program was not waiting for a key";
        }
        EXPECT_EQ(keyboard_ring_count(), 0) << "keys typed before are still waiting";
        // The checks come before the new keys, so they see only what earlier steps led to. An
        // empty function is skipped, as calling it would throw.
        if (checks) {
            checks();
        }
        for (const PcKey& key : typed) {
            EXPECT_TRUE(keyboard_ring_push(key.character, key.scan));
        }
    });
}

int MenuReplay::run() {
    // Stays -1 if vorka_main returns without throwing ProgramExit, which no test takes for an exit
    // code of 0 or 1.
    int code = -1;
    std::fflush(stdout);
    try {
        shell::vorka_main();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    // Without this, checks in steps that were never reached would pass unnoticed.
    EXPECT_FALSE(headless.events_pending()) << "the program ended before the last step";
    return code;
}

testing::AssertionResult menu_shown() {
    if (visual_page() != 0 || !pages_equal()) {
        return testing::AssertionFailure() << "page 1 has not been dissolved onto page 0";
    }
    const char* panel[] = {" Info:     i ", " Speed:    p ", " Skill:    k ",
                           "Customize: c ", " Scores:   r ", "START:  Enter"};
    for (int i = 0; i < 6; ++i) {
        testing::AssertionResult shown = text_at(0, 6 + i, 67, panel[i], 14, 0);
        if (!shown) {
            return shown;
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult prompt_shown() {
    using namespace state;
    // Text in the fill's own colour could not be seen, so equal colours give white: 7 on 1 stays
    // 7, but 7 on 7 becomes 15.
    const int text = background_color == background_frame_color ? 15 : background_color;
    const int fill = background_frame_color;
    if (!pages_equal()) {
        return testing::AssertionFailure() << "page 1 has not been dissolved onto page 0";
    }
    for (const auto& line : {std::tuple{10, 30, "Game Over"}, std::tuple{11, 27, "Exit Vorka?"},
                             std::tuple{12, 33, "y/n"}}) {
        testing::AssertionResult shown =
            text_at(0, std::get<0>(line), std::get<1>(line), std::get<2>(line), text, fill);
        if (!shown) {
            return shown;
        }
    }
    return testing::AssertionSuccess();
}

void mark_shown_page() {
    gfx_set_active_page(0);
    gfx_set_color(MARK_COLOR);
    gfx_point(MARK_X, MARK_Y);
    // Page 1 is left active whichever page was active before, so that drawing after the check does
    // not land on the shown page.
    gfx_set_active_page(1);
}

bool shown_page_marked() {
    return page_pixel(0, MARK_X, MARK_Y) == MARK_COLOR;
}

testing::AssertionResult levels_shown(int speed, int skill) {
    char speed_text[8];
    char skill_text[8];
    // Padded to two characters, so level 1 is compared as " 1" and a digit left over from "10" is
    // noticed.
    std::snprintf(speed_text, sizeof speed_text, "%2d", speed);
    std::snprintf(skill_text, sizeof skill_text, "%2d", skill);
    testing::AssertionResult shown = text_at(0, 3, 2, speed_text, 15, 0);
    return shown ? text_at(0, 6, 2, skill_text, 15, 0) : shown;
}
