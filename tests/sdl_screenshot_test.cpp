// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots: a PNG of 640 x 480 holding the visual page as the window shows it, sharply scaled
// to the 4:3 shape, under a name of the date and time that never replaces an earlier one.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/screenshot.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Rgb = std::array<int, 3>;

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Png read_png(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return png;
    }
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0) {
        png.width = static_cast<int>(image.width);
        png.height = static_cast<int>(image.height);
    }
    return png;
}

// 2026-12-18 14:12:03 UTC.
constexpr std::time_t WHEN = 1797603123;

class Screenshot : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        enter_game_mode();
        // The shown page: blue, a white line across at y 100, a red column at x 5, light green
        // first and last lines. The page drawn on is all yellow and must not be seen.
        gfx_set_active_page(1);
        gfx_set_color(14);
        gfx_rect(0, 639, 0, 349);
        gfx_set_active_page(0);
        gfx_set_color(1);
        gfx_rect(0, 639, 0, 349);
        gfx_set_color(15);
        gfx_rect(0, 639, 100, 100);
        gfx_set_color(4);
        gfx_rect(5, 5, 0, 349);
        gfx_set_color(10);
        gfx_rect(100, 200, 0, 0);
        gfx_rect(100, 200, 349, 349);
        gfx_set_active_page(1);
    }

    TempFolder folder;
};

constexpr Rgb BLUE{0, 0, 0xAA};
constexpr Rgb WHITE{0xFF, 0xFF, 0xFF};
constexpr Rgb RED{0xAA, 0, 0};
constexpr Rgb LIGHT_GREEN{0x55, 0xFF, 0x55};

TEST_F(Screenshot, IsTheShownPageAt4To3SharplyScaled) {
    const auto written = save_screenshot(folder.path() / "shots", WHEN);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, folder.path() / "shots" / "vorka-2026-12-18-141203.png");
    const Png png = read_png(*written);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);

    // Page line 100 is doubled to lines 200 and 201 of 700; shown line j samples the doubled
    // picture at (j + 1/2) * 700 / 480 - 1/2. Line 137 (at 200.02) lies within the white pair,
    // 136 (198.6) in blue and 138 (201.48) takes 52% of white and 48% of blue.
    EXPECT_EQ(png.at(300, 136), BLUE);
    EXPECT_EQ(png.at(300, 137), WHITE);
    // 500/960 of 255 and 460/960 of 0 or 170, rounded.
    EXPECT_EQ(png.at(300, 138), (Rgb{133, 133, 214}));
    EXPECT_EQ(png.at(300, 139), BLUE);
    // Columns are shown one to one.
    for (int y : {0, 50, 240, 479}) {
        EXPECT_EQ(png.at(5, y), RED) << y;
        EXPECT_EQ(png.at(4, y), BLUE) << y;
        EXPECT_EQ(png.at(6, y), BLUE) << y;
    }
    // The first and last page lines are the first and last shown, whole.
    EXPECT_EQ(png.at(150, 0), LIGHT_GREEN);
    EXPECT_EQ(png.at(150, 479), LIGHT_GREEN);
    EXPECT_EQ(png.at(150, 2), BLUE);
    EXPECT_EQ(png.at(150, 477), BLUE);
}

TEST_F(Screenshot, ASecondInTheSameSecondGetsANameOfItsOwn) {
    const fs::path shots = folder.path() / "shots";
    fs::create_directories(shots);
    std::ofstream(shots / "vorka-2026-12-18-141203.png") << "taken before";
    const auto second = save_screenshot(shots, WHEN);
    const auto third = save_screenshot(shots, WHEN);
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->filename(), "vorka-2026-12-18-141203-2.png");
    EXPECT_EQ(third->filename(), "vorka-2026-12-18-141203-3.png");
    EXPECT_EQ(read_png(*third).width, 640);
    std::ifstream first(shots / "vorka-2026-12-18-141203.png");
    std::string kept;
    std::getline(first, kept);
    EXPECT_EQ(kept, "taken before");
}

TEST_F(Screenshot, AFolderThatCannotBeMadeSaysSoInOneLine) {
    std::ofstream(folder.path() / "plain") << "x";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_screenshot(folder.path() / "plain" / "shots", WHEN).has_value());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("vorka: cannot save a screenshot in ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

}  // namespace
