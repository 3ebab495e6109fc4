// SPDX-License-Identifier: GPL-2.0-or-later
// The settings of the game: set at start-up, changed in the menus, never saved.
#pragma once

#include <cstdint>

#include "state/pit.h"

namespace state {

constexpr int16_t QUICK_MOVES_NORMAL = 0;
constexpr int16_t QUICK_MOVES_FASTER = 1;
constexpr int16_t QUICK_MOVES_FASTEST = 2;

// The start-up value of each setting, written only here: the initialisers, reset_settings() and
// the customise screen's Revert all take them from these.
constexpr int16_t INITIAL_INTERVAL = 10;  // start_interval and fall_interval
constexpr int16_t INITIAL_SKILL_LEVEL = 1;
constexpr int16_t INITIAL_PIT_DEPTH = 16;
constexpr int16_t INITIAL_QUICK_MOVES = QUICK_MOVES_NORMAL;
constexpr int16_t INITIAL_BLOCK_SET = 1;
constexpr int16_t INITIAL_SOUND_ON = 1;
constexpr int16_t INITIAL_LAYER_COLORS[state::PIT_LAYERS] = {5, 14, 1, 4, 6, 3,  5, 14,
                                                             1, 4,  6, 3, 5, 14, 1, 4};
constexpr int16_t INITIAL_ACTIVE_COLOR = 8;  // active_color_setting and active_color
constexpr int16_t INITIAL_ACTIVE_FRAME_COLOR = 10;
constexpr int16_t INITIAL_BACKGROUND_COLOR = 7;
constexpr int16_t INITIAL_BACKGROUND_FRAME_COLOR = 1;

extern int16_t start_interval;  // seconds between gravity steps when a game starts, 10 down to 1
extern int16_t fall_interval;   // the same in the current game; the speed level is 11 - value
extern int16_t skill_level;     // 1 to 5
extern int16_t pit_depth;       // 16, 12 or 9
extern int16_t quick_moves;     // QUICK_MOVES_*
extern int16_t block_set;       // 0 small, 1 medium, 2-4 large 10%, 20%, 30%
extern int16_t sound_on;        // 1 on, 0 off
extern int16_t layer_colors[state::PIT_LAYERS];
extern int16_t active_color_setting;  // chosen colour of the falling block's cubes
extern int16_t active_color;          // colour in use; reloaded from the setting at each deal
extern int16_t active_frame_color;
extern int16_t background_color;
extern int16_t background_frame_color;

// Every setting back to its start-up value.
// The speed level of the current game, 1 to 10, as the left-hand column shows it.
inline int16_t speed_level() {
    return static_cast<int16_t>(11 - fall_interval);
}

void reset_settings();
// Every colour back to its start-up value; depth, quick moves, block set and sound stay.
void reset_colors();

}  // namespace state
