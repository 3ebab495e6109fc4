// SPDX-License-Identifier: GPL-2.0-or-later
// Whole runs of the program on the headless backend: keys typed step by step into the menus, and
// the shown picture checked between the steps, each time while the program waits for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/temp_folder.h"

constexpr PcKey ENTER_KEY{13, 0x1C};
constexpr PcKey ESC_KEY{27, 0x01};

// Printable keys, one per character.
std::vector<PcKey> keys(std::string_view characters);

// A fresh folder with an image library that holds no title picture, so the menu follows the
// blank title at once.
class MenuReplay : public KitTest {
  protected:
    void SetUp() override;

    // At the next step: the checks on what the keys before have left, then the keys.
    void step(const std::vector<PcKey>& typed, std::function<void()> checks = {});
    void check(std::function<void()> checks) { step({}, std::move(checks)); }
    // Right after the step with Enter: Esc, typed while the game runs, ends the game before its
    // first block lands.
    void end_game_with_esc();

    // Runs the program until it ends itself or waits for a key after the last step; its exit
    // code. Every step must have been reached.
    int run();

    TempFolder folder;

  private:
    void add_step(const std::vector<PcKey>& typed, std::function<void()> checks,
                  bool program_waits);

    int64_t next_step_us_;
};

// The main menu is shown: its panel, and the pages equal after the dissolve.
testing::AssertionResult menu_shown();
// The game-over prompt is shown in its colours over the pit.
testing::AssertionResult prompt_shown();
// A pixel of page 0 that no picture of the game draws in its colour; a redraw removes it.
void mark_shown_page();
bool shown_page_marked();
// The speed level (row 3) and the skill level (row 6) of the left-hand column.
testing::AssertionResult levels_shown(int speed, int skill);
