// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games replayed through vorka-script with a fixed clock, checked on the state, the
// snapshots and the score file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit_state/font_8x14.h"
#include "tests/support/golden.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

// Cubes of each dealt kind, 1 to 13.
constexpr int cubes_of_kind[14] = {0, 1, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5};

constexpr const char* CLOCK = "clock 2026-03-04T05:06:07\n";
// After the title and the first menu picture, the program waits for the first menu key.
constexpr const char* TO_MENU = "wait 7\n";

class GameReplay : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img"); }

    // Runs the script; the state files it wrote, in order.
    std::vector<std::string> run(const std::string& script, int states) {
        const ToolRun result = run_tool(script);
        EXPECT_EQ(result.exit_code, 0) << result.output;
        std::vector<std::string> written;
        for (int i = 0; i < states; ++i) {
            written.push_back(read_file("s" + std::to_string(i) + ".json"));
        }
        return written;
    }

    // The colours found in a text cell of a snapshot.
    static int cell_pixels(const std::vector<uint8_t>& snap, int row, int col, int colour) {
        int found = 0;
        for (int y = row * 14; y < row * 14 + 14; ++y) {
            for (int x = col * 8; x < col * 8 + 8; ++x) {
                found += snap[static_cast<size_t>(y) * 640 + x] == colour;
            }
        }
        return found;
    }

    // The text cell of a snapshot shows the character: its glyph pixels in the colour, the others
    // in the background.
    static bool cell_shows(const std::vector<uint8_t>& snap, int row, int col, char ch, int colour,
                           int background) {
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool set = (font_8x14[static_cast<uint8_t>(ch)][y] & (0x80 >> x)) != 0;
                const size_t at = static_cast<size_t>(row * 14 + y) * 640 + col * 8 + x;
                if (snap[at] != (set ? colour : background)) {
                    return false;
                }
            }
        }
        return true;
    }

    TempFolder folder;
};

// A skill-5 game as it starts: the pit frame, the random cubes painted back to front, their
// recounted layers, the first block (five cubes) and the panels, pixel for pixel as the golden
// picture, which was checked at the places below.
TEST_F(GameReplay, ASkillFiveGameStartsWithThePictureOfTheGoldenSnapshot) {
    const ToolRun result = run_golden_script("skill5_start");
    ASSERT_EQ(result.exit_code, 0) << result.output;
    const std::string state = read_file("skill5_start.json");
    EXPECT_EQ(state_number(state, "skill_level"), 5);
    EXPECT_EQ(state_number(state, "block_type"), 13);
    EXPECT_EQ(state_number(state, "blocks_used"), 0);
    const std::vector<uint8_t> snap = read_snapshot("skill5_start.png");
    ASSERT_EQ(snap.size(), 640u * 350u);

    // Layer counts at row 8 + L, column 4, in the layer's colour on the box's colour 7: the lower
    // half holds 16 random cubes a layer.
    const int layer_colours[6] = {5, 14, 1, 4, 6, 3};
    for (int layer = 0; layer < 16; ++layer) {
        SCOPED_TRACE(layer);
        const char* count = layer < 8 ? " 0" : "16";
        EXPECT_TRUE(cell_shows(snap, 8 + layer, 4, count[0], layer_colours[layer % 6], 7));
        EXPECT_TRUE(cell_shows(snap, 8 + layer, 5, count[1], layer_colours[layer % 6], 7));
    }
    EXPECT_TRUE(cell_shows(snap, 6, 3, '5', 15, 0)) << "skill level";
    EXPECT_TRUE(cell_shows(snap, 3, 3, '1', 15, 0)) << "speed level";
    // The outer square of layer 0 in the frame colour 1, one pixel outside the pit area.
    EXPECT_EQ(snap[200 * 640 + 518], 1);
    EXPECT_EQ(snap[346 * 640 + 300], 1);
    EXPECT_EQ(snap[200 * 640 + 519], 0);

    EXPECT_TRUE(matches_golden("skill5_start"));
}

TEST_F(GameReplay, SpaceLandsTheBlockAtTheNextSecondWithFactorSixteen) {
    const auto states = run(std::string(CLOCK) + TO_MENU +
                                "key Enter\nwait 3\nstate s0.json\nkey Space\nwait 0.01\n"
                                "state s1.json\nwait 1.2\nstate s2.json\n",
                            3);
    const long kind = state_number(states[0], "block_type");
    ASSERT_GE(kind, 1);
    ASSERT_LE(kind, 13);
    EXPECT_EQ(state_number(states[1], "blocks_used"), 0);  // moved down, not landed yet
    EXPECT_EQ(state_number(states[2], "blocks_used"), 1);
    EXPECT_EQ(state_number(states[2], "score"), cubes_of_kind[kind] * 1 * 1 * 16 * 2 * 10);
    EXPECT_EQ(state_number(states[2], "cubes_used"), cubes_of_kind[kind]);
}

TEST_F(GameReplay, GravityStepsComeTenSecondsApartAndALeftBlockScoresWithFactorFifteen) {
    // Speed level 10 (one step a second) in a 9-layer pit, started from the customise screen.
    std::string script = std::string(CLOCK) + TO_MENU + "key p p p p p p p p p\nwait 1\n" +
                         "key c\nwait 2\nkey v\nwait 2\nkey Enter\nwait 1.5\nstate s0.json\n";
    for (int i = 1; i <= 14; ++i) {
        script += "wait 1\nstate s" + std::to_string(i) + ".json\n";
    }
    const auto states = run(script, 15);
    EXPECT_EQ(state_number(states[0], "pit_depth"), 9);
    EXPECT_EQ(state_number(states[0], "fall_interval"), 1);
    const long kind = state_number(states[0], "block_type");
    ASSERT_GE(kind, 1);
    size_t landed = 0;
    while (landed < states.size() && state_number(states[landed], "blocks_used") == 0) {
        ++landed;
    }
    ASSERT_LT(landed, states.size());
    EXPECT_GE(landed, 7u);  // about one layer a second down a 9-layer pit
    EXPECT_EQ(state_number(states[landed], "score"), cubes_of_kind[kind] * 10 * 1 * 15 * 2 * 10);
}

TEST_F(GameReplay, TheFirstStepAfterADealComesWithinTenSeconds) {
    std::string script = std::string(CLOCK) + TO_MENU + "key Enter\nwait 1.5\n";
    for (int i = 0; i < 24; ++i) {
        script += "state s" + std::to_string(i) + ".json\nwait 1\n";
    }
    const auto states = run(script, 24);
    // The block sinks its first layer in the tenth second after the deal, then every ten.
    std::vector<size_t> steps;
    for (size_t i = 1; i < states.size(); ++i) {
        if (states[i].find("\"block_pos\": [-4, -4, " + std::to_string(steps.size() + 1) + "]") !=
            std::string::npos) {
            steps.push_back(i);
        }
    }
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GE(steps[0], 8u);
    EXPECT_LE(steps[0], 10u);
    EXPECT_EQ(steps[1] - steps[0], 10u);
}

TEST_F(GameReplay, EscEndsTheGameAndTheNewEntryIsTypedIntoTheTable) {
    const auto states = run(std::string(CLOCK) + TO_MENU +
                                "key Enter\nwait 3\nkey Space\nwait 2\nstate s0.json\nkey Esc\n"
                                "wait 5\nkey A b 7 Backspace 9\nwait 0.5\nsnap entry.png\n"
                                "key Enter\nwait 3\nsnap prompt.png\nstate s1.json\n",
                            2);
    const long score = state_number(states[0], "score");
    ASSERT_GT(score, 1);
    // The table: the new line in yellow, the others in red.
    const std::vector<uint8_t> entry = read_snapshot("entry.png");
    ASSERT_EQ(entry.size(), 640u * 350u);
    int place = 0;
    while (place < 10 && score <= 1000000000L / [&] {
        long power = 1;
        for (int i = 0; i < place; ++i)
            power *= 10;
        return power;
    }()) {
        ++place;
    }
    for (int line = 0; line < 10; ++line) {
        const int row = 9 + line;
        const int own = line == place ? 14 : 4;
        const int other = line == place ? 4 : 14;
        EXPECT_GT(cell_pixels(entry, row, 18, own) + cell_pixels(entry, row, 19, own), 0) << line;
        EXPECT_EQ(cell_pixels(entry, row, 19, other), 0) << line;
    }
    EXPECT_GT(cell_pixels(entry, 9 + place, 21, 14), 0);  // the typed A
    EXPECT_GT(cell_pixels(entry, 9 + place, 22, 14), 0);  // b
    EXPECT_GT(cell_pixels(entry, 9 + place, 23, 14), 0);  // 9, where the 7 was rubbed out
    // The file holds the name, the score and the clock's date.
    const std::string file = read_file("vorka.dat");
    ASSERT_EQ(file.size(), 260u);
    const std::string record = file.substr(26 * place, 26);
    EXPECT_EQ(record.substr(0, 11), std::string("Ab9       \0", 11));
    const long stored = static_cast<uint8_t>(record[11]) | static_cast<uint8_t>(record[12]) << 8 |
                        static_cast<uint8_t>(record[13]) << 16 |
                        static_cast<long>(static_cast<uint8_t>(record[14])) << 24;
    EXPECT_EQ(stored, score);
    EXPECT_EQ(record.substr(15, 11), std::string(" 3- 4-2026\0", 11));
    // Then the prompt.
    const std::vector<uint8_t> prompt = read_snapshot("prompt.png");
    ASSERT_EQ(prompt.size(), 640u * 350u);
    EXPECT_GT(cell_pixels(prompt, 10, 30, 7), 0);  // "Game Over" in the background colour
    EXPECT_GT(cell_pixels(prompt, 10, 30, 1), 0);  // on the frame colour
}

}  // namespace
