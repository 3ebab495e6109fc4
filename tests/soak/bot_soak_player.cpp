// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/soak/bot_soak_player.h"

#include "mechanics/placement.h"
#include "platform/screen_pages.h"
#include "tools/bot/bot_options.h"

BotSoakGame bot_game_for_seed(uint32_t seed) {
    static constexpr int depths[] = {16, 12, 9};
    static constexpr int speeds[] = {1, 4, 7, 10};
    BotSoakGame game{};
    game.settings.depth = depths[seed % 3];
    game.settings.quick_moves = static_cast<int>(seed / 3 % 3);
    game.settings.skill = static_cast<int>(seed / 9 % 5 + 1);
    game.settings.block_set = static_cast<int>(seed / 45 % 5);
    game.settings.speed = speeds[seed % 4];
    game.style.weights = seed % 2 == 0 ? &bot::DEFAULT_WEIGHTS : &bot::STACKING_WEIGHTS;
    game.style.fill_at_cap = seed / 2 % 2 == 1;
    game.settings.sound = seed % 8 != 7;
    return game;
}

BotSoakPlayer::BotSoakPlayer(uint32_t seed, const BotSoakGame& game, int cube_cap)
    : bot::BotPlayer(game.settings, bot::calendar_for_seed(seed), cube_cap, game.style) {}

std::string BotSoakPlayer::play_checked() {
    try {
        game_ = play();
    } catch (const Broken& broken) {
        install_backend(nullptr);
        return broken.what;
    }
    if (game_.exit_code != 1) {
        return "the program ended with exit code " + std::to_string(game_.exit_code);
    }
    return {};
}

// After every step of a game: its guarantees. A falling block that does not fit is the new block
// that could not enter: the game is over, and checked once more as such.
void BotSoakPlayer::take_input(int64_t now_us, BackendInput& input) {
    if (in_game() && !game_over_ && visual_page_version() != checked_version_) {
        checked_version_ = visual_page_version();
        game_over_ = mechanics::test_block_position() != mechanics::FIT_FREE;
        guarantees_.check(game_over_ ? GameGuarantees::BlockState::refused_entry
                                     : GameGuarantees::BlockState::in_pit);
        guarantees_.check_late_game(sweeps());
    }
    bot::BotPlayer::take_input(now_us, input);
}

// A game the bot leaves with Esc at the cap is over with its block in the pit.
int64_t BotSoakPlayer::idle(int64_t now_us, int64_t until_us) {
    const bool was_in_game = in_game();
    const int64_t ends = bot::BotPlayer::idle(now_us, until_us);
    if (was_in_game && !in_game() && !game_over_) {
        game_over_ = true;
        guarantees_.check(GameGuarantees::BlockState::in_pit);
        guarantees_.check_late_game(sweeps());
    }
    return ends;
}
