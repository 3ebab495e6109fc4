// SPDX-License-Identifier: GPL-2.0-or-later
// The settings the program starts with, before any reset, against the game's table of settings;
// then the same values after reset_settings() and, for the colours, after Revert.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screens/customize_keys.h"
#include "state/settings.h"

namespace {

// Holds the expected starting values in one table and compares the live settings with it three
// times: untouched, after a reset and after Revert. Each row points at the game's own global, so
// the same rows serve to read the settings and to spoil them between the stages. The colour flag
// parts the settings that Revert restores from those it must leave alone.
struct Setting {
    const char* name;
    int16_t* value;
    int16_t initial;
    bool colour;  // put back by Revert
};

std::vector<Setting> settings_table() {
    using namespace screens;
    using namespace state;
    std::vector<Setting> table = {
        {"start_interval", &start_interval, 10, false},
        {"fall_interval", &fall_interval, 10, false},
        {"skill_level", &skill_level, 1, false},
        {"pit_depth", &pit_depth, 16, false},
        {"quick_moves", &quick_moves, 0, false},
        {"block_set", &block_set, 1, false},
        {"sound_on", &sound_on, 1, false},
        {"active_color_setting", &active_color_setting, 8, true},
        {"active_color", &active_color, 8, true},
        {"active_frame_color", &active_frame_color, 10, true},
        {"background_color", &background_color, 7, true},
        {"background_frame_color", &background_frame_color, 1, true},
    };
    // 5, 14, 1, 4, 6, 3 repeated from layer 0.
    const int16_t repeated[6] = {5, 14, 1, 4, 6, 3};
    // The six colours start over at layer 6, so layer 15 takes entry 3, which is colour 4.
    for (int layer = 0; layer < 16; ++layer) {
        table.push_back({"layer_colors", &layer_colors[layer], repeated[layer % 6], true});
    }
    return table;
}

void expect_initial(bool colours_only) {
    int index = 0;
    for (const Setting& s : settings_table()) {
        if (s.colour || !colours_only) {
            EXPECT_EQ(*s.value, s.initial) << s.name << " (row " << index << ")";
        }
        // Skipped rows are counted too, so the number printed is the place in the table. The layer
        // rows share one name and can only be told apart by it: row 12 is layer 0.
        ++index;
    }
}

// Adding 3 moves every setting off its initial value, so a setting that is not restored shows up
// in the next comparison.
void scramble() {
    for (const Setting& s : settings_table()) {
        *s.value = static_cast<int16_t>(s.initial + 3);
    }
}

TEST(SettingsAtStartUp, AreTheTableOfSettingsAndResetAndRevertComeBackToThem) {
    {
        SCOPED_TRACE("as the program starts");
        // Has to come before the other stages, since scramble() and the reset both write the
        // values whose starting state is tested here.
        expect_initial(false);
    }
    {
        SCOPED_TRACE("after reset_settings");
        scramble();
        state::reset_settings();
        expect_initial(false);
    }
    {
        SCOPED_TRACE("after Revert on the customise screen");
        // The reset has just restored everything, so the values are spoiled again; otherwise
        // Revert would pass without doing anything.
        scramble();
        screens::apply_customize_key('u');
        expect_initial(true);
        // Outside the colours, the scrambled values must survive: 19 for the depth and 4 for the
        // sound.
        EXPECT_EQ(state::pit_depth, 16 + 3) << "Revert keeps the depth";
        EXPECT_EQ(state::sound_on, 1 + 3) << "and the sound";
    }
}

}  // namespace
