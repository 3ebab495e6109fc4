// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/soak/soak_player.h"

#include <cstring>

#include "mechanics/placement.h"
#include "mechanics/scoring.h"
#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "platform/screen_pages.h"
#include "shell/game_loop.h"
#include "shell/main_loop.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/key_buffer.h"
#include "state/pit.h"
#include "state/settings.h"

namespace {

struct GameKey {
    uint8_t character;
    uint8_t scan;
    int weight;
};

// Every in-game key, a few that mean nothing, and the pause and Esc rarely.
constexpr GameKey game_keys[] = {
    {0, 77, 40},  {0, 75, 40},   {0, 80, 40},  {0, 72, 40},  {0, 81, 15},
    {0, 79, 15},  {0, 71, 15},   {0, 73, 15},  {'q', 0, 20}, {'a', 0, 20},
    {'w', 0, 20}, {'s', 0, 20},  {'e', 0, 20}, {'d', 0, 20}, {' ', 0x39, 25},
    {'Q', 0, 2},  {13, 0x1C, 2}, {0, 82, 2},   {8, 0x0E, 1}, {27, 1, 0},
};
constexpr int ESC_ONE_IN = 3000;  // keys pressed

// Roughly one key every 0.2 s of a waiting game, which polls every millisecond.
constexpr int POLLS_PER_KEY = 200;
// How far a look at the keyboard that finds nothing lets time run on.
constexpr int64_t IDLE_STEP_US = 1000;

bool key_char_was_esc() {
    return state::key_char == CHAR_ESC;
}

}  // namespace

SoakSettings settings_for_seed(uint32_t seed) {
    static constexpr int16_t depths[] = {16, 12, 9};
    return SoakSettings{depths[seed % 3],
                        static_cast<int16_t>(seed / 3 % 3),
                        static_cast<int16_t>(seed / 9 % 5 + 1),
                        static_cast<int16_t>(seed / 45 % 5),
                        static_cast<int16_t>(seed % 7 % 3 + 1),
                        static_cast<int16_t>(seed % 2)};
}

SoakPlayer::SoakPlayer(uint32_t seed) : random_(seed) {
    set_stop_when_events_done(false);
    set_calendar_start(DEFAULT_CALENDAR_START + static_cast<int64_t>(seed) * 7919);
}

std::string SoakPlayer::play(const SoakSettings& settings) {
    install_backend(this);
    kit_reset();
    shell::reset_game_state();
    state::init_shape_table();
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_visual_page(0);
    gfx_set_hidden_page(1);
    gfx_set_active_page(1);
    state::pit_depth = settings.pit_depth;
    state::quick_moves = settings.quick_moves;
    state::skill_level = settings.skill_level;
    state::block_set = settings.block_set;
    state::fall_interval = settings.fall_interval;
    state::start_interval = settings.fall_interval;
    state::sound_on = settings.sound_on;
    try {
        shell::play_game();
        // The game is over: a block that could not enter was dealt but never put in the pit.
        guarantees_.check(key_char_was_esc() ? GameGuarantees::BlockState::in_pit
                                             : GameGuarantees::BlockState::refused_entry);
    } catch (const Broken& broken) {
        mechanics_blocks_ = state::blocks_used;
        return broken.what;
    }
    mechanics_blocks_ = state::blocks_used;
    install_backend(nullptr);
    return {};
}

void SoakPlayer::take_input(int64_t now_us, BackendInput& input) {
    HeadlessBackend::take_input(now_us, input);
    if (visual_page_version() != checked_version_) {
        checked_version_ = visual_page_version();
        guarantees_.check(GameGuarantees::BlockState::in_pit);
    }
    if (keyboard_ring_count() == 0 && random_() % POLLS_PER_KEY == 0) {
        press_random_key();
    }
}

// The player looks at the game every few milliseconds, and a pause ends after a while.
int64_t SoakPlayer::idle(int64_t now_us, int64_t until_us) {
    return std::min(until_us, now_us + IDLE_STEP_US);
}

void SoakPlayer::press_random_key() {
    if (random_() % ESC_ONE_IN == 0) {
        press(27, 1);
        return;
    }
    int total = 0;
    for (const GameKey& key : game_keys) {
        total += key.weight;
    }
    int pick = static_cast<int>(random_() % static_cast<uint32_t>(total));
    for (const GameKey& key : game_keys) {
        if (pick < key.weight) {
            press(key.character, key.scan);
            return;
        }
        pick -= key.weight;
    }
}

void SoakPlayer::press(uint8_t character, uint8_t scan) {
    keys_.push_back(PressedKey{now_us(), {character, scan}});
    keyboard_ring_push(character, scan);
}
