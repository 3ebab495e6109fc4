// SPDX-License-Identifier: GPL-2.0-or-later
// A headless player that presses random in-game keys through whole games and checks the game's
// guarantees after every step.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "tests/soak/game_guarantees.h"

struct SoakSettings {
    int16_t pit_depth;
    int16_t quick_moves;
    int16_t skill_level;
    int16_t block_set;
    int16_t fall_interval;
    int16_t sound_on;
};

struct PressedKey {
    int64_t at_us;
    PcKey key;
};

// The settings of the game of a seed: every depth, quick-moves mode, skill level and block set
// comes round as the seeds go on.
SoakSettings settings_for_seed(uint32_t seed);

class SoakPlayer : public HeadlessBackend {
  public:
    explicit SoakPlayer(uint32_t seed);

    // Plays one game to its end; the first broken guarantee, or an empty string.
    std::string play(const SoakSettings& settings);

    const std::vector<PressedKey>& keys() const { return keys_; }
    int16_t blocks() const { return mechanics_blocks_; }

    void take_input(int64_t now_us, BackendInput& input) override;
    int64_t idle(int64_t now_us, int64_t until_us) override;

  private:
    void press_random_key();
    void press(uint8_t character, uint8_t scan);

    std::mt19937 random_;
    std::vector<PressedKey> keys_;
    std::string failure_;
    uint32_t checked_version_ = 0;
    GameGuarantees guarantees_;
    int16_t mechanics_blocks_ = 0;
};
