// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/bot_player.h"

#include <cstring>
#include <ctime>

#include "mechanics/scoring.h"
#include "platform/keyboard.h"
#include "platform/kit_reset.h"
#include "platform/session_recorder.h"
#include "recording/recording_start.h"
#include "recording/session_check.h"
#include "shell/main_loop.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/key_buffer.h"
#include "state/pit.h"
#include "state/settings.h"

namespace bot {

namespace {

// The name typed when a score enters the table: it holds neither y nor n, so that typed into the
// game-over prompt (when the score does not qualify) it is ignored there.
constexpr const char* PLAYER_NAME = "Vorka Bot";

constexpr PcKey key_of(char c) {
    return PcKey{static_cast<uint8_t>(c), 0};
}
constexpr PcKey ENTER{CHAR_ENTER, SCAN_ENTER};
constexpr PcKey ESC{CHAR_ESC, SCAN_ESC};

constexpr PcKey MOVE_KEYS[MOVE_KINDS] = {
    {0, SCAN_RIGHT}, {0, SCAN_LEFT}, {0, SCAN_DOWN},    {0, SCAN_UP}, {0, SCAN_PAGE_DOWN},
    {0, SCAN_END},   {0, SCAN_HOME}, {0, SCAN_PAGE_UP}, key_of('q'),  key_of('a'),
    key_of('w'),     key_of('s'),    key_of('e'),       key_of('d'),  {CHAR_SPACE, SCAN_SPACE},
};

// The menu keys that set the game up from the start-up settings, then Enter.
std::deque<PcKey> setting_keys(const BotSettings& s) {
    std::deque<PcKey> keys;
    for (int level = 1; level < s.speed; ++level) {
        keys.push_back(key_of('p'));
    }
    for (int level = 1; level < s.skill; ++level) {
        keys.push_back(key_of('k'));
    }
    const int depth_steps = s.depth == 9 ? 1 : s.depth == 12 ? 2 : 0;  // 16, 9, 12, 16
    const int set_steps = (s.block_set - state::INITIAL_BLOCK_SET + 5) % 5;
    if (depth_steps + s.quick_moves + set_steps > 0 || !s.sound) {
        keys.push_back(key_of('c'));
        keys.insert(keys.end(), depth_steps, key_of('v'));
        keys.insert(keys.end(), s.quick_moves, key_of('w'));
        keys.insert(keys.end(), set_steps, key_of('x'));
        if (!s.sound) {
            keys.push_back(key_of('y'));
        }
    }
    keys.push_back(ENTER);
    return keys;
}

// The name, Enter, then y at the game-over prompt.
std::deque<PcKey> after_game_keys() {
    std::deque<PcKey> keys;
    for (const char* c = PLAYER_NAME; *c != '\0'; ++c) {
        keys.push_back(key_of(*c));
    }
    keys.push_back(ENTER);
    keys.push_back(key_of('y'));
    return keys;
}

double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

int frozen_cubes(const PitCells& pit) {
    int count = 0;
    for (int layer = 0; layer < pit.depth; ++layer) {
        count += __builtin_popcount(pit.layers[layer]);
    }
    return count;
}

}  // namespace

BotPlayer::BotPlayer(const BotSettings& settings, int64_t calendar_start_us, int cube_cap,
                     BotStyle style)
    : settings_(settings), cube_cap_(cube_cap), style_(style), queued_(setting_keys(settings)) {
    set_stop_when_events_done(false);
    set_calendar_start_us(calendar_start_us);
}

GameResult BotPlayer::play() {
    install_backend(this);
    kit_reset();
    shell::reset_game_state();
    recording_start([this](const std::string& line) { result_.recording += line; },
                    game_check_words, recording_start_lines());
    try {
        shell::vorka_main();
    } catch (const ProgramExit& exit) {
        result_.exit_code = exit.code;
    }
    install_backend(nullptr);
    result_.score = state::score;
    result_.cubes_used = state::cubes_used;
    result_.blocks = state::blocks_used;
    result_.speed_level = state::speed_level();
    return result_;
}

void BotPlayer::take_input(int64_t, BackendInput& input) {
    if (key_ready_) {
        input.keys.push_back(ready_);
        key_ready_ = false;
    }
}

// The program looks at the keyboard and finds nothing: a key chosen now is typed at once and
// taken by the look that follows; with none, the program runs on.
int64_t BotPlayer::idle(int64_t now_us, int64_t until_us) {
    if (!key_ready_) {
        key_ready_ = next_key(ready_);
    }
    return key_ready_ ? now_us : until_us;
}

bool BotPlayer::next_key(PcKey& key) {
    if (phase_ == Phase::game && next_game_key(key)) {
        return true;
    }
    if (queued_.empty()) {
        return false;
    }
    key = queued_.front();
    queued_.pop_front();
    if (phase_ == Phase::menus && queued_.empty()) {
        phase_ = Phase::game;
    }
    return true;
}

void BotPlayer::count_landing() {
    const PitCells pit = frozen_pit();
    const int frozen = frozen_cubes(pit);
    const int landed = state::cubes_used - cubes_before_;
    const int layers = (frozen_before_ + landed - frozen) / state::LAYER_CELLS;
    if (planned_block_ >= 0 && layers > 0) {
        result_.layers_cleared += layers;
        result_.clears_of_size[std::min(layers, 5)] += 1;
    }
    frozen_before_ = frozen;
    cubes_before_ = state::cubes_used;
}

bool BotPlayer::look_at_block(BlockCells& block) {
    Look& look = last_look_;
    const int16_t count = state::active_block.cube_count;
    const bool cubes_known = count > 0 && count <= state::WORK_LIST_CUBES;
    if (!look.known || !cubes_known || look.cube_count != count ||
        std::memcmp(look.cubes.data(), state::active_block.cubes,
                    sizeof(state::CubeOffset) * static_cast<size_t>(count)) != 0 ||
        std::memcmp(&look.position, &state::block_pos, sizeof look.position) != 0 ||
        look.depth != state::pit_depth ||
        std::memcmp(look.grid, state::pit_grid, sizeof look.grid) != 0) {
        MoveTrial trial;
        look.block = falling_block_cells();
        look.fits = trial.fits(look.block);
        look.known = cubes_known;
        if (cubes_known) {
            look.cube_count = count;
            std::memcpy(look.cubes.data(), state::active_block.cubes,
                        sizeof(state::CubeOffset) * static_cast<size_t>(count));
        }
        look.position = state::block_pos;
        look.depth = state::pit_depth;
        std::memcpy(look.grid, state::pit_grid, sizeof look.grid);
    }
    block = look.block;
    return look.fits;
}

void BotPlayer::plan(const PitCells& pit, const BlockCells& block) {
    const double started = thread_cpu_us();
    plan_ = best_placement(pit, block, *style_.weights);
    const double spent = thread_cpu_us() - started;
    result_.think_us_total += spent;
    result_.think_us_max = std::max(result_.think_us_max, spent);
    ++result_.searches;
    result_.positions_searched += plan_.positions_searched;
    result_.slow_searches += plan_.searched_on_game_steps ? 1 : 0;
    step_ = 0;
}

// In a game: the next key of the plan for the falling block, once the game has taken the one
// before; a new plan for a new block, or when the block is not where the plan expects it (a
// gravity step came between). False while a dropped block waits to land, and once the game is
// over, when the after-game keys follow.
bool BotPlayer::next_game_key(PcKey& key) {
    if (state::blocks_used != planned_block_) {
        count_landing();
    }
    BlockCells block;
    if (!look_at_block(block)) {
        phase_ = Phase::after_game;  // the new block could not enter the pit
        queued_ = after_game_keys();
        return false;
    }
    if (state::blocks_used != planned_block_) {
        planned_block_ = state::blocks_used;
        if (cube_cap_ > 0 && state::cubes_used >= cube_cap_ && !result_.capped) {
            result_.capped = true;
            style_.weights = &RECKLESS_WEIGHTS;
        }
        if (result_.capped && !style_.fill_at_cap) {
            phase_ = Phase::after_game;
            queued_ = after_game_keys();
            key = ESC;
            return true;
        }
        plan(frozen_pit(), block);
    } else if (step_ == plan_.moves.size()) {
        return false;  // dropped: it lands at the next change of the second
    } else if (!(plan_.path[step_] == block)) {
        ++result_.replans;
        plan(frozen_pit(), block);
    }
    key = MOVE_KEYS[static_cast<int>(plan_.moves[step_++])];
    return true;
}

}  // namespace bot
