// SPDX-License-Identifier: GPL-2.0-or-later
// The in-game commands: slides, diagonals, the drop, the turn keys and the pause.
#include <gtest/gtest.h>

#include "mechanics/gravity.h"
#include "mechanics/scoring.h"
#include "mechanics/screen_refresh.h"
#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "shell/game_commands.h"
#include "state/blocks.h"
#include "state/key_buffer.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using namespace state;

// Drives shell::handle_game_key directly, one key at a time, on the headless backend, whose clock
// moves only in virtual time. SetUp puts a block at cell (2, 2, 3); press loads the key into
// state::key_char and state::key_scan and returns the virtual time spent, so 0 stands for a
// refused or unanimated move. The tests then read block_pos, active_block and the page pixels, and
// freeze cells of pit_grid to put obstacles in the way.
class GameCommandsTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
        init_shape_table();
        build_block(1);
        block_pos = PitVector{-2, -2, 3};  // cell (2, 2, 3)
    }

    // Handles one key; the virtual time its frames took.
    int64_t press(uint8_t character, uint8_t scan = 0) {
        state::key_char = character;
        state::key_scan = scan;
        const int64_t start = headless.now_us();
        shell::handle_game_key();
        EXPECT_EQ(page_pixel(1, 0, 0), 0);  // nothing drawn on page 1
        return headless.now_us() - start;
    }

    // block_pos holds x and y four below the grid index but z as the layer itself: x = -2 is
    // column 2, and x = 0 is column 4.
    void expect_cell(float x, float y, float z) {
        EXPECT_EQ(block_pos.x + 4, x);
        EXPECT_EQ(block_pos.y + 4, y);
        EXPECT_EQ(block_pos.z, z);
    }
};

TEST_F(GameCommandsTest, SlidesMoveOneCellUnlessAWallOrAFrozenCubeIsThere) {
    struct Case {
        uint8_t scan;
        float x, y;
    };
    // Each case starts from the cell the one before reached, so the order matters: 81 goes from
    // (2, 2) to (3, 3), then 79 goes on to (2, 4).
    const Case moves[] = {{77, 3, 2}, {75, 2, 2}, {80, 2, 3}, {72, 2, 2},
                          {81, 3, 3}, {79, 2, 4}, {71, 1, 3}, {73, 2, 2}};
    for (const Case& move : moves) {
        press(0, move.scan);
        expect_cell(move.x, move.y, 3);
    }
    block_pos = PitVector{0, -2, 3};  // against the right wall
    EXPECT_EQ(press(0, 77), 0);
    expect_cell(4, 2, 3);
    pit_grid[3][2][3] = CELL_FROZEN;
    EXPECT_EQ(press(0, 75), 0);  // refused: nothing drawn
    expect_cell(4, 2, 3);
}

TEST_F(GameCommandsTest, ADiagonalCannotCutACorner) {
    // The target (3, 3) is free, so the refusal comes from the frozen side cell alone.
    pit_grid[3][2][3] = CELL_FROZEN;  // right of the block; below and below-right are free
    EXPECT_EQ(press(0, 81), 0);
    expect_cell(2, 2, 3);
    press(0, 79);  // down-left is open on both sides
    expect_cell(1, 3, 3);
}

TEST_F(GameCommandsTest, SlideFramesPerQuickMovesMode) {
    // The slides go right, left and right again, so each has a free cell to enter and only the
    // mode differs.
    const int64_t normal = press(0, 77);
    state::quick_moves = state::QUICK_MOVES_FASTER;
    const int64_t faster = press(0, 75);
    state::quick_moves = state::QUICK_MOVES_FASTEST;
    const int64_t fastest = press(0, 77);
    EXPECT_EQ(fastest, 0);
    EXPECT_GT(faster, 0);
    EXPECT_GT(normal, 8 * faster);  // ten frames against one
    EXPECT_LT(normal, 12 * faster);
}

TEST_F(GameCommandsTest, DropFallsToTheLowestFreeLayerWithAFramePerLayer) {
    pit_grid[2][2][9] = CELL_FROZEN;
    // One frame comes to about 13,650 microseconds. From layer 3 to layer 8 is five layers, so the
    // drop must take at least five frames and less than six.
    const double frame_us = 496.0 * 344.0 * 0.08;
    const int64_t took = press(' ');
    expect_cell(2, 2, 8);
    // drop_layer keeps the layer the drop started from, not the one it reached; the second drop,
    // from rest, therefore leaves 8.
    EXPECT_EQ(drop_layer, 3);
    EXPECT_GE(took, 5 * frame_us);  // layers 4 to 8
    EXPECT_LT(took, 6 * frame_us);

    EXPECT_EQ(press(' '), 0);  // resting already: no move, nothing drawn
    expect_cell(2, 2, 8);
    EXPECT_EQ(drop_layer, 8);

    state::quick_moves = state::QUICK_MOVES_FASTER;
    block_pos.z = 0;
    EXPECT_EQ(press(' '), 0);
    expect_cell(2, 2, 8);
}

TEST_F(GameCommandsTest, OnlyLowerCaseLettersTurnAndOnlyScanCodesSlide) {
    build_block(2);  // (0,0,0) (1,0,0)
    // press leaves the scan code at 0 here, so 6 and 9 arrive as plain characters and must not
    // slide the block.
    for (uint8_t key : {'Q', 'A', 'W', 'S', 'E', 'D', '6', '9'}) {
        press(key);
        expect_cell(2, 2, 3);
        EXPECT_EQ(active_block.cubes[1].x, 1);
        EXPECT_EQ(active_block.cubes[1].y, 0);
    }
    press('e');  // clockwise: (1,0,0) becomes (0,1,0)
    EXPECT_EQ(active_block.cubes[1].x, 0);
    EXPECT_EQ(active_block.cubes[1].y, 1);
    EXPECT_EQ(full_redraw, 0);
}

TEST_F(GameCommandsTest, PauseShowsItsMessageAndTheKeyThatEndsItDoesNothingElse) {
    keyboard_ring_push('q', 0x10);  // typed before the message: dropped
    // Scheduled before press(8), because that call returns only once a key has ended the message.
    headless.schedule(headless.now_us() + 2000000, [] { keyboard_ring_push(27, 1); });
    build_block(2);
    press(8);
    EXPECT_TRUE(text_at(0, 11, 29, "Game Paused", 7, 1));
    EXPECT_TRUE(text_at(0, 12, 22, "Press Any Key To Continue", 7, 1));
    EXPECT_EQ(page_pixel(0, 61, 3), 1);
    EXPECT_EQ(page_pixel(0, 518, 346), 1);
    EXPECT_EQ(keyboard_ring_count(), 0);
    EXPECT_EQ(active_block.cubes[1].x, 1);  // the q was not carried out
    // The Esc that ended the pause was taken from the ring without reaching key_char, so the
    // caller does not see it as a command.
    EXPECT_EQ(state::key_char, 8);

    state::background_color = 1;  // the same as the frame colour: white text
    headless.schedule(headless.now_us() + 1000000, [] { keyboard_ring_push('x', 0); });
    press(8);
    EXPECT_TRUE(text_at(0, 11, 29, "Game Paused", 15, 1));
}

}  // namespace
