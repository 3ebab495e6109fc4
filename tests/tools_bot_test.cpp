// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-bot: its search against pits with one best answer, its remembered moves against the game's
// own steps, and a whole bot game replayed by vorka-script to its expect line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mechanics/placement.h"
#include "mechanics/rotation.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"
#include "tools/bot/bot_options.h"
#include "tools/bot/bot_player.h"
#include "tools/bot/fast_moves.h"
#include "tools/bot/placement_search.h"

namespace {

using namespace mechanics;
using namespace state;

struct Cell {
    int x;
    int y;
    int layer;
    auto operator<=>(const Cell&) const = default;
};

std::set<Cell> cells_of(const bot::BlockCells& block) {
    std::set<Cell> cells;
    for (int i = 0; i < block.count; ++i) {
        cells.insert(Cell{block.cells[i][0], block.cells[i][1], block.cells[i][2]});
    }
    return cells;
}

class BotSearch : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
        init_shape_table();
    }

    // Layers of the pit from the bottom up: the cells of each left empty, the rest frozen.
    static void fill_bottom(int depth, const std::vector<std::vector<Cell>>& gaps) {
        state::pit_depth = static_cast<int16_t>(depth);
        for (size_t i = 0; i < gaps.size(); ++i) {
            const int layer = depth - 1 - static_cast<int>(i);
            for (int x = 0; x < PIT_SIZE; ++x) {
                for (int y = 0; y < PIT_SIZE; ++y) {
                    pit_grid[x][y][layer] = CELL_FROZEN;
                }
            }
            for (const Cell& gap : gaps[i]) {
                pit_grid[gap.x][gap.y][layer] = CELL_EMPTY;
            }
        }
    }

    // A pit of depth 9, 12 or 16 by the round, each cell from `first_layer` down frozen with a
    // chance of `percent` times its layer in a hundred.
    static void fill_at_random(std::mt19937& random, int round, int first_layer, int percent) {
        state::pit_depth = static_cast<int16_t>(std::array{9, 12, 16}[round % 3]);
        for (int layer = first_layer; layer < state::pit_depth; ++layer) {
            for (int x = 0; x < PIT_SIZE; ++x) {
                for (int y = 0; y < PIT_SIZE; ++y) {
                    if (random() % 100 < static_cast<unsigned>(layer * percent)) {
                        pit_grid[x][y][layer] = CELL_FROZEN;
                    }
                }
            }
        }
    }

    // The block of the kind as the game deals it, at the entry.
    static void deal(int16_t kind) {
        build_block(kind);
        block_pos = BLOCK_ENTRY_POS;
        block_angle = PitVector{0, 0, 0};
    }
};

struct OneBestAnswer {
    const char* what;
    int depth;
    int16_t kind;
    std::vector<std::vector<Cell>> gaps;  // the empty cells of the lowest layers, bottom first
    std::set<Cell> landing;
};

// Pits in which every layer below the top is full but for a gap, and the block fills it.
const OneBestAnswer ONE_BEST_ANSWER[] = {
    {"a lone cube completes the bottom layer in the far corner", 9, 1, {{{4, 4, 0}}}, {{4, 4, 8}}},
    {"two cubes along x, turned about z to fill a gap along y",
     9,
     2,
     {{{4, 3, 0}, {4, 4, 0}}},
     {{4, 3, 8}, {4, 4, 8}}},
    {"two cubes stood upright to fill a gap two layers deep",
     12,
     2,
     {{{2, 2, 0}}, {{2, 2, 0}}},
     {{2, 2, 10}, {2, 2, 11}}},
    {"three in a row turned about z into a gap along y",
     16,
     4,
     {{{1, 1, 0}, {1, 2, 0}, {1, 3, 0}}},
     {{1, 1, 15}, {1, 2, 15}, {1, 3, 15}}},
    {"a corner of three laid flat into an L-shaped gap",
     9,
     3,
     {{{2, 2, 0}, {3, 2, 0}, {2, 3, 0}}},
     {{2, 2, 8}, {3, 2, 8}, {2, 3, 8}}},
    {"a bar of four into a row, across the pit from the entry",
     9,
     12,
     {{{1, 4, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}}},
     {{1, 4, 8}, {2, 4, 8}, {3, 4, 8}, {4, 4, 8}}},
};

TEST_F(BotSearch, FindsTheOneBestPlacementOfSmallPits) {
    for (const OneBestAnswer& pit : ONE_BEST_ANSWER) {
        SCOPED_TRACE(pit.what);
        SetUp();
        fill_bottom(pit.depth, pit.gaps);
        deal(pit.kind);
        const bot::BlockCells start = bot::falling_block_cells();
        const bot::Placement fast =
            bot::best_placement(bot::frozen_pit(), start, bot::DEFAULT_WEIGHTS);
        EXPECT_EQ(cells_of(fast.landing), pit.landing);
        EXPECT_FALSE(fast.searched_on_game_steps);
        EXPECT_EQ(fast.moves.back(), bot::Move::drop);
        const bot::Placement slow =
            bot::best_placement_on_game_steps(bot::frozen_pit(), start, bot::DEFAULT_WEIGHTS);
        EXPECT_EQ(cells_of(slow.landing), pit.landing);
        EXPECT_EQ(slow.moves, fast.moves);
    }
}

// The remembered answers give what the game's own steps give, for every move of blocks of every
// kind, turned at random and moved about random pits of every depth.
TEST_F(BotSearch, RememberedMovesAgreeWithTheGameSteps) {
    std::mt19937 random(23);
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        SetUp();
        fill_at_random(random, round, 2, 4);
        deal(static_cast<int16_t>(round % DEALT_KINDS + 1));
        const bot::PitCells pit = bot::frozen_pit();
        bot::MoveTrial trial;
        bot::FastMoves fast(trial, pit);
        bot::BlockCells block = bot::falling_block_cells();
        for (int step = 0; step < 40; ++step) {
            for (int m = 0; m < bot::MOVE_KINDS; ++m) {
                const auto move = static_cast<bot::Move>(m);
                bot::BlockCells by_game;
                bot::BlockCells remembered;
                const bool game_moves = trial.try_move(block, move, by_game);
                ASSERT_EQ(fast.try_move(block, move, remembered), game_moves) << round << " " << m;
                if (game_moves) {
                    ASSERT_EQ(remembered, by_game) << round << " " << m;
                    ++compared;
                }
            }
            bot::BlockCells next;
            if (trial.try_move(block, static_cast<bot::Move>(random() % bot::STEERING_MOVES),
                               next)) {
                block = next;
            }
        }
    }
    EXPECT_GT(compared, 50000);
}

// The search on the remembered moves is the search on the game's own steps: the same positions
// met in the same order, so the same placement by the same path, in random pits of every depth.
TEST_F(BotSearch, RememberedSearchIsTheSearchOnTheGameSteps) {
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        SetUp();
        fill_at_random(random, round, 3, 5);
        deal(static_cast<int16_t>(round % DEALT_KINDS + 1));
        const bot::Placement fast = bot::best_placement(
            bot::frozen_pit(), bot::falling_block_cells(), bot::DEFAULT_WEIGHTS);
        const bot::Placement slow = bot::best_placement_on_game_steps(
            bot::frozen_pit(), bot::falling_block_cells(), bot::DEFAULT_WEIGHTS);
        EXPECT_FALSE(fast.searched_on_game_steps) << round;
        EXPECT_EQ(fast.positions_searched, slow.positions_searched) << round;
        EXPECT_EQ(fast.moves, slow.moves) << round;
        EXPECT_TRUE(fast.path == slow.path) << round;
        EXPECT_TRUE(fast.landing == slow.landing) << round;
        EXPECT_EQ(fast.cost, slow.cost) << round;
    }
}

// A search reads the game and puts back all it tried: the falling block and the pit are as they
// were, bit for bit.
TEST_F(BotSearch, LeavesTheGameAsItWas) {
    fill_bottom(12, {{{0, 0, 0}, {4, 4, 0}}, {{2, 2, 0}}});
    deal(13);
    turn_block(Axis::y, 1);
    block_pos.x += 1;
    const auto snapshot = [] {
        std::vector<unsigned char> bytes;
        const auto add = [&](const void* data, size_t size) {
            const auto* p = static_cast<const unsigned char*>(data);
            bytes.insert(bytes.end(), p, p + size);
        };
        for (const ShapeEntry* list : {&active_block, &reference_block, &scratch_block}) {
            add(&list->cube_count, sizeof list->cube_count);
            add(list->cubes, sizeof(CubeOffset) * WORK_LIST_CUBES);
        }
        add(&block_pos, sizeof block_pos);
        add(&block_angle, sizeof block_angle);
        add(&rotated_pos, sizeof rotated_pos);
        add(pit_grid, sizeof pit_grid);
        add(probe_grid, sizeof probe_grid);
        return bytes;
    };
    const auto before = snapshot();
    const int16_t fit_before = test_block_position();
    bot::best_placement(bot::frozen_pit(), bot::falling_block_cells(), bot::DEFAULT_WEIGHTS);
    bot::best_placement_on_game_steps(bot::frozen_pit(), bot::falling_block_cells(),
                                      bot::DEFAULT_WEIGHTS);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(test_block_position(), fit_before);
}

// A pit's features after a landing, worked out from its columns, are those of the pit worked out
// whole: in random pits of every depth with holes and overhangs, for landings that complete layers
// and landings that do not, and in pits that already hold a full layer.
TEST(PitFeatures, FromTheColumnsAsFromTheWholePit) {
    std::mt19937 random(5);
    int cleared = 0;
    for (int round = 0; round < 3000; ++round) {
        bot::PitCells pit;
        pit.depth = std::array{9, 12, 16}[round % 3];
        const int top = static_cast<int>(random() % static_cast<unsigned>(pit.depth));
        for (int layer = top; layer < pit.depth; ++layer) {
            // Layers from nearly empty to full but for a cell or two.
            const unsigned chance = round % 4 == 0 ? 97 : static_cast<unsigned>(random() % 90);
            for (int cell = 0; cell < 25; ++cell) {
                if (random() % 100 < chance) {
                    pit.layers[layer] |= 1u << cell;
                }
            }
            if (round % 50 == 1) {
                pit.layers[layer] = bot::FULL_LAYER;
            }
        }
        bot::BlockCells landed;
        landed.count = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < landed.count; ++i) {
            bool repeated = true;
            while (repeated) {
                landed.cells[i] = {
                    static_cast<int8_t>(random() % 5), static_cast<int8_t>(random() % 5),
                    static_cast<int8_t>(
                        static_cast<int>(random() % static_cast<unsigned>(pit.depth + 1)) - 1)};
                repeated = std::find(landed.cells.begin(), landed.cells.begin() + i,
                                     landed.cells[i]) != landed.cells.begin() + i;
            }
        }
        if (round % 7 == 3) {
            // The block lies flat in a layer's only empty cells, and completes it.
            const int layer =
                top + static_cast<int>(random() % static_cast<unsigned>(pit.depth - top));
            uint32_t empty = 0;
            for (int i = 0; i < landed.count; ++i) {
                int column = static_cast<int>(random() % 25);
                while ((empty >> column & 1) != 0) {
                    column = (column + 1) % 25;
                }
                empty |= 1u << column;
                landed.cells[i] = {static_cast<int8_t>(column / 5), static_cast<int8_t>(column % 5),
                                   static_cast<int8_t>(layer)};
            }
            pit.layers[layer] = bot::FULL_LAYER & ~empty;
        }
        const bot::PitFeatures whole = bot::pit_features(pit, landed);
        cleared += whole.layers_cleared > 0 ? 1 : 0;
        EXPECT_TRUE(bot::pit_features(bot::pit_columns(pit), landed) == whole) << round;
    }
    EXPECT_GT(cleared, 100);
}

// A game at depth 9 and speed 10, played until 400 cubes are used: it clears layers, and
// vorka-script replays its recording to the recorded end.
TEST(BotGame, ClearsLayersAndItsRecordingReplaysToItsExpectLine) {
    TempFolder folder;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    bot::BotSettings settings;
    settings.speed = 10;
    settings.depth = 9;
    bot::BotPlayer player(settings, bot::calendar_for_seed(1), 400);
    const bot::GameResult result = player.play();
    EXPECT_EQ(result.exit_code, 1);  // the game's way out after y
    EXPECT_TRUE(result.capped);
    EXPECT_GE(result.cubes_used, 400);
    EXPECT_GE(result.layers_cleared, 10);
    EXPECT_EQ(result.speed_level, 10);
    const size_t expect_at = result.recording.rfind("\nexpect score=");
    ASSERT_NE(expect_at, std::string::npos);
    EXPECT_NE(result.recording.find("score=" + std::to_string(result.score) + " "),
              std::string::npos);
    // The replay starts without the score file the game wrote.
    std::filesystem::remove("vorka.dat");
    const ToolRun replay = run_tool(result.recording);
    EXPECT_EQ(replay.exit_code, 1) << replay.output;
    EXPECT_EQ(replay.output.find("differs"), std::string::npos) << replay.output;

    // A recording with one key less does not reach the recorded end.
    std::string cut = result.recording;
    const size_t key = cut.find("\nkey Right\n");
    ASSERT_NE(key, std::string::npos);
    cut.erase(key, std::strlen("\nkey Right"));
    std::filesystem::remove("vorka.dat");
    const ToolRun broken = run_tool(cut);
    EXPECT_EQ(broken.exit_code, 3) << broken.output;
}

// The demo game shipped with the window and the page: vorka-script replays it to its recorded
// end, and on the way it clears layers and speeds up from level 1.
TEST(DemoGame, ReplaysToItsEndClearingLayersAndSpeedingUp) {
    std::ifstream file(std::string(VORKA_SOURCE_DIR) + "/packaging/demo.vorka", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string demo = text.str();
    ASSERT_NE(demo.find("\nexpect "), std::string::npos);
    EXPECT_NE(demo.find("\nscores none\n"), std::string::npos);
    // A look at the game before the last key (y at the prompt), and one early in the game.
    const size_t last_key = demo.rfind("\nkey ");
    ASSERT_NE(last_key, std::string::npos);
    demo.insert(last_key + 1, "state end.json\n");
    const size_t early = demo.find("\nkey Space\n");
    ASSERT_NE(early, std::string::npos);
    demo.insert(early + 1, "state early.json\n");
    TempFolder folder;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const ToolRun replay = run_tool(demo);
    EXPECT_EQ(replay.exit_code, 1) << replay.output;
    EXPECT_EQ(replay.output.find("differs"), std::string::npos) << replay.output;
    const std::string early_state = read_file("early.json");
    const std::string end_state = read_file("end.json");
    EXPECT_EQ(state_number(early_state, "fall_interval"), 10);  // speed level 1
    EXPECT_LE(state_number(end_state, "fall_interval"), 7);     // level 4 or more
    EXPECT_GE(state_number(end_state, "cubes_used"), 300);
    // The cubes used less those left in the pit: whole layers cleared, ten or more.
    const size_t fill_at = end_state.find("\"layer_fill\": [");
    ASSERT_NE(fill_at, std::string::npos);
    std::istringstream fill(end_state.substr(fill_at + 15));
    long frozen = 0;
    for (int layer = 0; layer < 16; ++layer) {
        long count = 0;
        char separator = 0;
        fill >> count >> separator;
        frozen += count;
    }
    const long cleared = state_number(end_state, "cubes_used") - frozen;
    EXPECT_EQ(cleared % 25, 0);
    EXPECT_GE(cleared / 25, 10);
}

}  // namespace
