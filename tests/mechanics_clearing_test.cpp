// SPDX-License-Identifier: GPL-2.0-or-later
// Layer clearing: the recount, the removal of full layers and the sweep that each one sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mechanics/layer_clearing.h"
#include "mechanics/scoring.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using namespace state;

class ClearingTest : public KitTest {
  protected:
    static void fill_layer(int layer) {
        for (int x = 0; x < PIT_SIZE; ++x) {
            for (int y = 0; y < PIT_SIZE; ++y) {
                pit_grid[x][y][layer] = CELL_FROZEN;
            }
        }
    }

    static int frozen_in(int layer) {
        int count = 0;
        for (int x = 0; x < PIT_SIZE; ++x) {
            for (int y = 0; y < PIT_SIZE; ++y) {
                count += pit_grid[x][y][layer] == CELL_FROZEN;
            }
        }
        return count;
    }
};

TEST_F(ClearingTest, AdjacentFullLayersGoInOneRunAndTheLayersAboveMoveDown) {
    fill_layer(15);
    fill_layer(14);
    pit_grid[1][2][13] = CELL_FROZEN;
    pit_grid[3][3][13] = CELL_FROZEN;
    pit_grid[4][0][12] = CELL_FROZEN;
    pit_grid[0][0][0] = CELL_FROZEN;
    clear_full_layers();
    EXPECT_EQ(layers_in_last_clear, 2);
    EXPECT_EQ(headless.sweeps(), 2);
    EXPECT_EQ(pit_grid[1][2][15], CELL_FROZEN);
    EXPECT_EQ(pit_grid[3][3][15], CELL_FROZEN);
    EXPECT_EQ(pit_grid[4][0][14], CELL_FROZEN);
    EXPECT_EQ(pit_grid[0][0][2], CELL_FROZEN);
    const int16_t expected_fill[PIT_LAYERS] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    for (int layer = 0; layer < PIT_LAYERS; ++layer) {
        EXPECT_EQ(layer_fill[layer], expected_fill[layer]) << layer;
        EXPECT_EQ(frozen_in(layer), expected_fill[layer]) << layer;
    }
}

// The game's one sweep: five passes from 3000 Hz down in steps of 100 Hz to 1100 Hz, each tone
// held for 5000 counting steps (5 ms), one after the other.
TEST_F(ClearingTest, AClearedLayerSoundsFivePassesOfTwentyTonesOfFiveThousandSteps) {
    fill_layer(15);
    clear_full_layers();
    std::vector<HeadlessBackend::Tone> heard;
    for (const HeadlessBackend::Tone& tone : headless.tones()) {
        if (tone.end_us != tone.start_us) {  // a divisor replaced before it sounded is not heard
            heard.push_back(tone);
        }
    }
    ASSERT_EQ(heard.size(), 100u);
    for (size_t i = 0; i < heard.size(); ++i) {
        const uint32_t hz = 3000 - 100 * static_cast<uint32_t>(i % 20);
        EXPECT_EQ(heard[i].divisor, 1193280 / hz) << i;
        EXPECT_EQ(heard[i].end_us - heard[i].start_us, 5000) << i;
        if (i > 0) {
            EXPECT_EQ(heard[i].start_us, heard[i - 1].end_us) << i;
        }
    }
}

TEST_F(ClearingTest, PartlyFilledLayerTakesThePlaceOfTheFullOneBelowIt) {
    fill_layer(10);
    for (int x = 0; x < PIT_SIZE; ++x) {
        pit_grid[x][1][9] = CELL_FROZEN;
    }
    pit_grid[2][2][9] = CELL_ACTIVE;  // cells of the falling block move with their layer
    clear_full_layers();
    EXPECT_EQ(layers_in_last_clear, 1);
    EXPECT_EQ(layer_fill[10], 5);
    EXPECT_EQ(frozen_in(10), 5);
    EXPECT_EQ(pit_grid[2][2][10], CELL_ACTIVE);
    EXPECT_EQ(layer_fill[9], 0);
    EXPECT_EQ(pit_grid[2][2][9], CELL_EMPTY);
}

// Only layers 0 to pit_depth - 1 are counted and cleared; a layer of 24 cubes and the falling
// block's cell is not full.
TEST_F(ClearingTest, WithoutAFullLayerOnlyTheCountsInPlayAreRewritten) {
    state::pit_depth = 9;
    fill_layer(8);
    pit_grid[4][4][8] = CELL_ACTIVE;
    fill_layer(12);
    for (int16_t& count : layer_fill) {
        count = 99;
    }
    int16_t before[PIT_SIZE][PIT_SIZE][PIT_LAYERS];
    std::memcpy(before, pit_grid, sizeof before);
    clear_full_layers();
    EXPECT_EQ(layers_in_last_clear, 0);
    EXPECT_EQ(std::memcmp(before, pit_grid, sizeof before), 0);
    for (int layer = 0; layer < PIT_LAYERS; ++layer) {
        const int expected = layer == 8 ? 24 : layer < 9 ? 0 : 99;
        EXPECT_EQ(layer_fill[layer], expected) << layer;
    }
    EXPECT_EQ(headless.sweeps(), 0);
}

TEST_F(ClearingTest, WithSoundOffClearingIsSilentAndTakesNoTime) {
    state::sound_on = 0;
    fill_layer(15);
    const int64_t before = headless.now_us();
    clear_full_layers();
    EXPECT_EQ(layers_in_last_clear, 1);
    EXPECT_EQ(headless.sweeps(), 0);
    EXPECT_TRUE(headless.tones().empty());
    EXPECT_EQ(headless.now_us(), before);
}

}  // namespace
