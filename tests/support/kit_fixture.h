// SPDX-License-Identifier: GPL-2.0-or-later
// A test fixture with the kit on a fresh headless backend and every game global at its start-up
// value. The screen is in the two-page mode, with page 1 active as the game keeps it.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"

class KitTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The 640 x 350 mode with page 0 shown and page 1 drawn on.
    void enter_game_mode();

    HeadlessBackend headless;
};
