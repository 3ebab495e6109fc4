// SPDX-License-Identifier: GPL-2.0-or-later
// The cube painter: which faces of which cells are painted, in which colours.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "render/cube_painter.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace state;
using render::PAINT_ACTIVE;
using render::PAINT_ALL;
using render::PAINT_FROZEN;

constexpr int BACKGROUND = 7;

class CubePainterTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
        gfx_set_color(BACKGROUND);
        gfx_rect(0, 639, 0, 349);
    }

    static void fill_layer(int layer, int16_t state) {
        for (int x = 0; x < PIT_SIZE; ++x) {
            for (int y = 0; y < PIT_SIZE; ++y) {
                pit_grid[x][y][layer] = state;
            }
        }
    }
};

// Its top face is the rectangle x 244..335, y 140..209: outlined in colour 0, filled inside.
TEST_F(CubePainterTest, LoneCentreCubeShowsOnlyItsOutlinedTop) {
    pit_grid[2][2][0] = CELL_FROZEN;
    render::paint_cubes(PAINT_ALL);
    EXPECT_EQ(count_pixels(1, 0), 2 * 92 + 2 * 70 - 4);
    EXPECT_EQ(count_pixels(1, state::layer_colors[0]), 90 * 68);
    EXPECT_EQ(page_pixel(1, 244, 140), 0);
    EXPECT_EQ(page_pixel(1, 335, 209), 0);
    EXPECT_EQ(page_pixel(1, 290, 175), state::layer_colors[0]);
    EXPECT_EQ(page_pixel(1, 243, 175), BACKGROUND);
}

// Corner (0, 0) of layer 3: the top spans x 166..216, y 82..119; the x = +1 face reaches to
// x 226, the y = +1 face to y 127.
TEST_F(CubePainterTest, CornerCubeShowsThreeFaces) {
    pit_grid[0][0][3] = CELL_FROZEN;
    render::paint_cubes(PAINT_ALL);
    const int color = state::layer_colors[3];
    EXPECT_EQ(page_pixel(1, 191, 100), color);  // top
    EXPECT_EQ(page_pixel(1, 221, 105), color);  // x = +1
    EXPECT_EQ(page_pixel(1, 197, 123), color);  // y = +1
    EXPECT_EQ(page_pixel(1, 166, 82), 0);
    EXPECT_EQ(page_pixel(1, 226, 127), 0);
    EXPECT_EQ(page_pixel(1, 216, 119), 0);  // the edges between the faces
    EXPECT_EQ(page_pixel(1, 227, 110), BACKGROUND);
}

// The separate areas of a colour on page 1, neighbours across a side joined: one per face painted,
// since the outlines part the faces.
int color_areas(int color) {
    static bool seen[GFX_HEIGHT][GFX_WIDTH];
    std::memset(seen, 0, sizeof seen);
    int areas = 0;
    std::vector<std::pair<int, int>> open;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            if (seen[y][x] || page_pixel(1, x, y) != color) {
                continue;
            }
            ++areas;
            seen[y][x] = true;
            open.assign(1, {x, y});
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] >= 0 && n[0] < GFX_WIDTH && n[1] >= 0 && n[1] < GFX_HEIGHT &&
                        !seen[n[1]][n[0]] && page_pixel(1, n[0], n[1]) == color) {
                        seen[n[1]][n[0]] = true;
                        open.push_back({n[0], n[1]});
                    }
                }
            }
        }
    }
    return areas;
}

// A lone cube in the top layer shows its top, and a side face toward the centre in x unless it
// stands in the middle column x = 2, and one in y unless it stands in the middle row y = 2.
TEST_F(CubePainterTest, LoneCubeInEachColumnShowsTheFacesTowardTheCentre) {
    const int color = state::layer_colors[0];
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            gfx_set_color(BACKGROUND);
            gfx_rect(0, 639, 0, 349);
            clear_pit_grid();
            pit_grid[x][y][0] = CELL_FROZEN;
            render::paint_cubes(PAINT_ALL);
            EXPECT_EQ(color_areas(color), 1 + (x != 2) + (y != 2))
                << "column (" << x << ", " << y << ")";
        }
    }
}

// The faces toward occupied cells stay hidden even where the mode does not paint those cells.
TEST_F(CubePainterTest, OccupiedNeighboursHideFacesWhateverTheMode) {
    struct Case {
        const char* name;
        int16_t mode;
        int16_t neighbours;   // state of (1, 0, 3) and (0, 1, 3)
        int16_t layer_above;  // state of every cell of layer 2
        int top, x_side, y_side;
    };
    const int frozen = state::layer_colors[3];
    const Case cases[] = {
        {"alone", PAINT_FROZEN, CELL_EMPTY, CELL_EMPTY, frozen, frozen, frozen},
        {"active beside", PAINT_FROZEN, CELL_ACTIVE, CELL_EMPTY, frozen, BACKGROUND, BACKGROUND},
        {"active painted beside", PAINT_ALL, CELL_ACTIVE, CELL_EMPTY, frozen, 8, 8},
        {"full layer above", PAINT_FROZEN, CELL_ACTIVE, CELL_ACTIVE, BACKGROUND, BACKGROUND,
         BACKGROUND},
        {"active mode", PAINT_ACTIVE, CELL_EMPTY, CELL_EMPTY, BACKGROUND, BACKGROUND, BACKGROUND},
    };
    for (const Case& c : cases) {
        gfx_set_color(BACKGROUND);
        gfx_rect(0, 639, 0, 349);
        clear_pit_grid();
        pit_grid[0][0][3] = CELL_FROZEN;
        pit_grid[1][0][3] = pit_grid[0][1][3] = c.neighbours;
        fill_layer(2, c.layer_above);
        render::paint_cubes(c.mode);
        if (c.layer_above == CELL_ACTIVE && c.mode == PAINT_FROZEN) {
            EXPECT_EQ(count_pixels(1, BACKGROUND), GFX_WIDTH * GFX_HEIGHT) << c.name;
        }
        EXPECT_EQ(page_pixel(1, 191, 100), c.top) << c.name;
        EXPECT_EQ(page_pixel(1, 221, 105), c.x_side) << c.name;
        EXPECT_EQ(page_pixel(1, 197, 123), c.y_side) << c.name;
    }
}

// A full frozen layer under a full layer of the falling block's cells: nothing of it is drawn,
// neither a top nor a side face.
TEST_F(CubePainterTest, FullLayerShowsNoSideFaces) {
    fill_layer(5, CELL_FROZEN);
    pit_grid[2][2][5] = CELL_EMPTY;  // opens the four faces toward the centre column only
    fill_layer(4, CELL_ACTIVE);
    render::paint_cubes(PAINT_FROZEN);
    // (1, 2, 5) shows its x = +1 face, (2, 1, 5) its y = +1 face; nothing else is seen.
    EXPECT_GT(count_pixels(1, state::layer_colors[5]), 0);
    EXPECT_EQ(page_pixel(1, 290, 175), BACKGROUND);  // the empty centre column's floor
    pit_grid[2][2][5] = CELL_FROZEN;
    gfx_set_color(BACKGROUND);
    gfx_rect(0, 639, 0, 349);
    render::paint_cubes(PAINT_FROZEN);
    EXPECT_EQ(count_pixels(1, BACKGROUND), GFX_WIDTH * GFX_HEIGHT);
}

TEST_F(CubePainterTest, ActiveCellsTakeTheActiveColourAndOnlyLayersInPlayArePainted) {
    state::active_color = 11;
    state::pit_depth = 9;
    pit_grid[2][2][9] = CELL_FROZEN;  // a storage layer of a 9-layer pit
    render::paint_cubes(PAINT_ALL);
    EXPECT_EQ(count_pixels(1, BACKGROUND), GFX_WIDTH * GFX_HEIGHT);
    pit_grid[2][2][8] = CELL_ACTIVE;
    render::paint_cubes(PAINT_ACTIVE);
    EXPECT_EQ(page_pixel(1, 290, 175), 11);
    EXPECT_EQ(count_pixels(1, state::layer_colors[9]), 0);
}

}  // namespace
