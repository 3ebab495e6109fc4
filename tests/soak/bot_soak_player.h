// SPDX-License-Identifier: GPL-2.0-or-later
// The soak's good player: vorka-bot plays the whole program, and the game's guarantees, the late
// game's among them, are checked after every step of its games.
#pragma once

#include <cstdint>
#include <string>

#include "tests/soak/game_guarantees.h"
#include "tools/bot/bot_player.h"

// The settings and style of the bot game of a seed: every depth, quick-moves mode, skill level and
// block set comes round as the seeds go on, from starting speeds 1, 4, 7 and 10.
struct BotSoakGame {
    bot::BotSettings settings;
    bot::BotStyle style;
};
BotSoakGame bot_game_for_seed(uint32_t seed);

class BotSoakPlayer : public bot::BotPlayer {
  public:
    BotSoakPlayer(uint32_t seed, const BotSoakGame& game, int cube_cap);

    // Plays the program to its end (vorka.img in the current directory); the first broken
    // guarantee, or an empty string.
    std::string play_checked();
    const bot::GameResult& game() const { return game_; }
    const GameGuarantees& guarantees() const { return guarantees_; }

    void take_input(int64_t now_us, BackendInput& input) override;
    int64_t idle(int64_t now_us, int64_t until_us) override;

  private:
    GameGuarantees guarantees_;
    bot::GameResult game_;
    uint32_t checked_version_ = 0;
    bool game_over_ = false;
};
