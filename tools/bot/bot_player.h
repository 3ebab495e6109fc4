// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-bot's player: the whole program on the headless backend, played through a player's keys
// only. It sets the game up in the menus, reads the pit and the falling block before each block,
// chooses a placement, types the keys one at each look of the game at the keyboard, and answers
// the screens after the game. The session is recorded as the window records one.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/headless/headless_backend.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "tools/bot/placement_search.h"

namespace bot {

struct BotSettings {
    int speed = 1;        // starting speed level, 1 to 10
    int skill = 1;        // 1 to 5
    int depth = 16;       // 16, 12 or 9
    int quick_moves = 0;  // 0 normal, 1 faster, 2 fastest
    int block_set = 1;    // 0 small, 1 medium, 2 to 4 large
    bool sound = true;
};

// How the bot plays: its weighing of pits, and what it does at the cube cap.
struct BotStyle {
    const Weights* weights = &DEFAULT_WEIGHTS;
    bool fill_at_cap = false;  // at the cap play on recklessly until the pit is full, not Esc
};

struct GameResult {
    int exit_code = 0;
    int32_t score = 0;
    int cubes_used = 0;
    int blocks = 0;
    int speed_level = 0;  // at the end
    int layers_cleared = 0;
    std::array<int, 6> clears_of_size{};  // [n]: clears of n layers at once
    bool capped = false;                  // the cube cap was reached
    int replans = 0;                      // plans made again after the game moved the block
    int slow_searches = 0;                // searches made again on the game's own steps
    double think_us_total = 0;            // CPU time of the placement searches
    double think_us_max = 0;
    int searches = 0;
    long positions_searched = 0;  // summed over the searches
    std::string recording;
};

class BotPlayer : public HeadlessBackend {
  public:
    // cube_cap: at a new block with at least this many cubes used, the bot ends the game with
    // Esc, or fills the pit as the style says (0: never).
    BotPlayer(const BotSettings& settings, int64_t calendar_start_us, int cube_cap,
              BotStyle style = {});

    // Plays the program from its title to its end; vorka.img must be in the current directory.
    GameResult play();

    void take_input(int64_t now_us, BackendInput& input) override;
    int64_t idle(int64_t now_us, int64_t until_us) override;

  protected:
    // In a game, from the first block the bot planned to the end of its game.
    bool in_game() const { return phase_ == Phase::game && planned_block_ >= 0; }
    const GameResult& result() const { return result_; }

  private:
    enum class Phase { menus, game, after_game };

    // The key to type at this look, if any.
    bool next_key(PcKey& key);
    bool next_game_key(PcKey& key);
    // The falling block's cells, and whether the game's test finds it free in the pit.
    bool look_at_block(BlockCells& block);
    void plan(const PitCells& pit, const BlockCells& block);
    void count_landing();

    BotSettings settings_;
    int cube_cap_;
    BotStyle style_;
    Phase phase_ = Phase::menus;
    std::deque<PcKey> queued_;  // menu and after-game keys still to type
    bool key_ready_ = false;
    PcKey ready_{};
    Placement plan_;
    size_t step_ = 0;
    int planned_block_ = -1;  // blocks_used when the plan was made
    int frozen_before_ = 0;   // frozen cubes when the last block was planned
    int cubes_before_ = 0;
    GameResult result_;
    // What the last look found: the same again while the block's cubes, its position and the pit
    // are as they were then.
    struct Look {
        bool known = false;
        int16_t cube_count = 0;
        std::array<state::CubeOffset, state::WORK_LIST_CUBES> cubes{};
        state::PitVector position{};
        int16_t depth = 0;
        int16_t grid[state::PIT_SIZE][state::PIT_SIZE][state::PIT_LAYERS] = {};
        BlockCells block;
        bool fits = false;
    };
    Look last_look_;
};

}  // namespace bot
