// SPDX-License-Identifier: GPL-2.0-or-later
// Two games in one run of the program: the second starts as the first did. A new game in play
// takes the per-game reset in the main loop, never shell::reset_game_state(), so a value reset only
// in a folder's reset_*() passes every test that starts from the fixture and carries over here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

// The first game: three blocks dropped, then Esc; the score enters the empty table with an empty
// name, n answers "Exit Vorka?", and Enter at the main menu starts the second game.
constexpr const char* TWO_GAMES =
    "clock 2026-03-04T05:06:10\n"
    "wait 7\nkey Enter\nwait 3\nsnap first.png\nstate first.json\n"
    "key Space\nwait 2\nkey Space\nwait 2\nkey Space\nwait 2\n"
    "state end.json\nkey Esc\nwait 5\nkey Enter\nwait 3\nkey n\n"
    "wait 5\nkey Enter\nwait 3\nsnap second.png\nstate second.json\n";

// The pit area that the game screen fills; the falling block, dealt anew, is drawn inside it.
constexpr int PIT_LEFT = 62;
constexpr int PIT_RIGHT = 517;
constexpr int PIT_TOP = 4;
constexpr int PIT_BOTTOM = 345;

// The fields of a state file by name. The block dealt differs from game to game, and with it its
// cells in the pit ('@'); the time goes on.
std::map<std::string, std::string> start_fields(const std::string& state) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(state);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t name_end = line.find("\": ");
        if (line.find("  \"") != 0 || name_end == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(3, name_end - 3);
        std::string value = line.substr(name_end + 3);
        if (value.ends_with(',')) {
            value.pop_back();
        }
        if (name == "block_type" || name == "time") {
            continue;
        }
        if (name == "pit") {
            for (char& cell : value) {
                cell = cell == '@' ? '.' : cell;
            }
        }
        fields[name] = value;
    }
    return fields;
}

TEST(NewGame, TheSecondGameStartsAsTheFirstDid) {
    TempFolder folder;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const ToolRun result = run_tool(TWO_GAMES);
    ASSERT_EQ(result.exit_code, 0) << result.output;

    // The first game moved the counters, so that a reset left out shows.
    const std::string end = read_file("end.json");
    ASSERT_GT(state_number(end, "score"), 0);
    ASSERT_EQ(state_number(end, "blocks_used"), 3);

    const auto first = start_fields(read_file("first.json"));
    const auto second = start_fields(read_file("second.json"));
    ASSERT_GT(first.size(), 10u);
    for (const auto& [name, value] : first) {
        EXPECT_EQ(second.count(name) != 0 ? second.at(name) : "(missing)", value) << name;
    }

    // The panels and the frame around the pit area, pixel for pixel.
    const std::vector<uint8_t> first_picture = read_snapshot("first.png");
    const std::vector<uint8_t> second_picture = read_snapshot("second.png");
    ASSERT_EQ(first_picture.size(), 640u * 350u);
    ASSERT_EQ(second_picture.size(), first_picture.size());
    int differing = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool in_pit = x >= PIT_LEFT && x <= PIT_RIGHT && y >= PIT_TOP && y <= PIT_BOTTOM;
            const size_t at = static_cast<size_t>(y) * 640 + x;
            differing += !in_pit && first_picture[at] != second_picture[at];
        }
    }
    EXPECT_EQ(differing, 0) << "pixels outside the pit unlike the first game's start";
}

}  // namespace
