// SPDX-License-Identifier: GPL-2.0-or-later
// The kit's drawing primitives, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/emulated_clock.h"
#include "platform/kit.h"
#include "platform/pacing.h"
#include "platform/screen_pages.h"
#include "tests/support/kit_fixture.h"

namespace {

// Draws with the gfx calls and reads the emulated pages back, comparing exact pixels, pixel counts
// and, for polygons and the dissolve, emulated time. After SetUp the active page is 1 and the
// shown page is 0, so drawing is looked for on page 1 unless a test selects another. Colour,
// cursor and active page persist between calls, so their order matters. pixels_of scans a whole
// page, so stray pixels show up as well as missing ones. PolygonByPixels is a separate model
// against which random polygons are checked.
class GfxTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
    }

    // The pixels of colour c on page p, as (x, y) pairs.
    static std::set<std::pair<int, int>> pixels_of(int page, int color) {
        std::set<std::pair<int, int>> found;
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            for (int x = 0; x < GFX_WIDTH; ++x) {
                if (page_pixel(page, x, y) == color) {
                    found.insert({x, y});
                }
            }
        }
        return found;
    }
};

TEST_F(GfxTest, LinesIncludeBothEndPointsAndClipToThePage) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> must_have;
        // Pixels left after clipping: 635 to 645 on the last row keeps 635 to 639, which is 5.
        size_t pixel_count;
    };
    const Case cases[] = {
        {10, 10, 20, 10, {{10, 10}, {20, 10}}, 11},  // horizontal
        {5, 7, 5, 3, {{5, 7}, {5, 3}}, 5},           // vertical, drawn upwards
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 4},
        {7, 7, 7, 7, {{7, 7}}, 1},                          // a single point
        {-5, 2, 2, 2, {{0, 2}, {2, 2}}, 3},                 // clipped at the left edge
        {635, 349, 645, 349, {{635, 349}, {639, 349}}, 5},  // clipped at the right edge
        {-10, -10, -1, -1, {}, 0},                          // wholly outside
    };
    for (const Case& c : cases) {
        gfx_set_color(0);
        // Clears the line of the case before, whose pixels have the same colour and would be
        // counted again.
        gfx_erase();
        gfx_set_color(9);
        gfx_move(c.x1, c.y1);
        gfx_draw(c.x2, c.y2);
        auto drawn = pixels_of(1, 9);
        EXPECT_EQ(drawn.size(), c.pixel_count) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        for (auto point : c.must_have) {
            EXPECT_TRUE(drawn.count(point)) << point.first << "," << point.second;
        }
    }
}

TEST_F(GfxTest, DrawLeavesTheCursorAtItsEndPoint) {
    gfx_set_color(4);
    gfx_move(10, 10);
    gfx_draw(20, 10);
    gfx_draw(20, 15);
    EXPECT_EQ(page_pixel(1, 20, 15), 4);
    // A pixel in the middle of the second line shows that it started at (20, 10), where the first
    // one ended.
    EXPECT_EQ(page_pixel(1, 20, 12), 4);
    // The second line covers 6 pixels, y 10 to 15, but shares the corner (20, 10) with the first,
    // so it adds 5.
    EXPECT_EQ(pixels_of(1, 4).size(), 11u + 5u);
}

TEST_F(GfxTest, RectanglesAreInclusiveAndClipped) {
    gfx_set_color(14);
    // The arguments are x min, x max, y min, y max: columns 10 to 12 by rows 20 to 21 make 6
    // pixels.
    gfx_rect(10, 12, 20, 21);
    EXPECT_EQ(pixels_of(1, 14).size(), 6u);
    EXPECT_EQ(page_pixel(1, 12, 21), 14);
    EXPECT_EQ(page_pixel(1, 13, 21), 0);
    gfx_set_color(3);
    // Clipping leaves columns 630 to 639 and rows 0 and 1.
    gfx_rect(630, 700, -5, 1);
    EXPECT_EQ(pixels_of(1, 3).size(), 10u * 2u);
    gfx_set_color(5);
    gfx_rect(20, 10, 5, 6);  // empty: min above max
    EXPECT_TRUE(pixels_of(1, 5).empty());
}

TEST_F(GfxTest, PointsClipAndUseTheCurrentColour) {
    gfx_set_color(13);
    gfx_point(0, 0);
    gfx_point(639, 349);
    gfx_point(640, 10);
    gfx_point(-1, 10);
    // Comparing the whole set also catches a point past the right or left edge that wrapped onto a
    // neighbouring row.
    EXPECT_EQ(pixels_of(1, 13), (std::set<std::pair<int, int>>{{0, 0}, {639, 349}}));
}

TEST_F(GfxTest, PolygonFillIncludesItsEdges) {
    // Two int16_t values for each of the 350 rows take 1400 bytes.
    uint8_t work[1400];
    gfx_set_color(6);
    const int16_t square[] = {100, 100, 103, 100, 103, 102, 100, 102};
    gfx_polygon(square, work, 4);
    EXPECT_EQ(pixels_of(1, 6).size(), 4u * 3u);

    gfx_set_color(0);
    gfx_erase();
    // A triangle: every pixel of its outline drawn as lines lies inside the fill.
    const int16_t triangle[] = {200, 50, 260, 90, 180, 120};
    gfx_set_color(2);
    gfx_polygon(triangle, work, 3);
    auto filled = pixels_of(1, 2);
    gfx_set_color(0);
    gfx_erase();
    gfx_set_color(7);
    gfx_move(200, 50);
    gfx_draw(260, 90);
    gfx_draw(180, 120);
    gfx_draw(200, 50);
    // The test goes one way only: the outline must lie within the fill, while the fill may hold
    // more. The page was erased in between, so the fill is compared from the saved set.
    for (auto point : pixels_of(1, 7)) {
        EXPECT_TRUE(filled.count(point)) << point.first << "," << point.second;
    }
    EXPECT_TRUE(filled.count({210, 90}));  // an inside point

    gfx_set_color(0);
    gfx_erase();
    const int16_t off_page[] = {-50, -50, 30, -50, 30, 20, -50, 20};
    gfx_set_color(11);
    gfx_polygon(off_page, work, 4);
    // The square runs from -50 to 30 across and -50 to 20 down; columns 0 to 30 and rows 0 to 20
    // remain.
    EXPECT_EQ(pixels_of(1, 11).size(), 31u * 21u);
}

// The work area's rows and the fill of a polygon worked out pixel by pixel: every pixel of each
// edge drawn as a Bresenham line, each row filled between the leftmost and rightmost of them.
struct PolygonByPixels {
    // Leftmost and rightmost x of each page row, as pairs. This is also the layout the work area
    // is compared with byte for byte.
    int16_t rows[2 * GFX_HEIGHT];
    long filled = 0;

    PolygonByPixels(const std::vector<int16_t>& xy) {
        for (int row = 0; row < GFX_HEIGHT; ++row) {
            // An untouched row has its left end above its right end, so it covers nothing, and the
            // first edge pixel replaces both values.
            rows[2 * row] = INT16_MAX;
            rows[2 * row + 1] = INT16_MIN;
        }
        const size_t n = xy.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            // The last point joins back to the first. With a single point the edge runs from the
            // point to itself and plots one pixel.
            const size_t j = (i + 1) % n;
            int x = xy[2 * i];
            int y = xy[2 * i + 1];
            const int x2 = xy[2 * j];
            const int y2 = xy[2 * j + 1];
            const int dx = std::abs(x2 - x);
            const int dy = -std::abs(y2 - y);
            int err = dx + dy;
            for (;;) {
                // Rows off the page are not stored, but the walk goes on, since the edge may still
                // enter the page further along.
                if (y >= 0 && y < GFX_HEIGHT) {
                    // A pixel beyond a side is held just outside it, at -1 or GFX_WIDTH. The row
                    // thus keeps which side the edge lies on: edges off both sides fill the full
                    // width, while edges off the same side fill nothing.
                    const int held = std::clamp(x, -1, GFX_WIDTH);
                    rows[2 * y] = static_cast<int16_t>(std::min<int>(rows[2 * y], held));
                    rows[2 * y + 1] = static_cast<int16_t>(std::max<int>(rows[2 * y + 1], held));
                }
                if (x == x2 && y == y2) {
                    break;
                }
                // Both tests below use this value from before err changes, so one step can move in
                // x and y together. From (0, 0) to (3, 3), err starts at 0 and each step is
                // diagonal.
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x += x < x2 ? 1 : -1;
                }
                if (e2 <= dx) {
                    err += dx;
                    y += y < y2 ? 1 : -1;
                }
            }
        }
        for (int row = 0; row < GFX_HEIGHT; ++row) {
            // Cuts the held -1 and GFX_WIDTH back to real columns, so only pixels on the page
            // count. A row held at -1 on both ends gives 0 to -1, which adds nothing.
            const int x0 = std::max<int>(rows[2 * row], 0);
            const int x1 = std::min<int>(rows[2 * row + 1], GFX_WIDTH - 1);
            filled += x0 <= x1 ? x1 - x0 + 1 : 0;
        }
    }

    // The ends need no clipping here, provided x and y are on the page: y indexes rows directly.
    bool covers(int x, int y) const { return x >= rows[2 * y] && x <= rows[2 * y + 1]; }
};

TEST_F(GfxTest, PolygonsMatchTheirEdgesWorkedOutPixelByPixel) {
    // The fixed seed gives the same polygons on every run, so the k printed with a failure
    // identifies the shape.
    std::mt19937 random(11);
    const auto between = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    uint8_t work[2 * GFX_HEIGHT * sizeof(int16_t)];
    for (int k = 0; k < 150; ++k) {
        // Small shapes on the page, large ones reaching past it on any side, and points and lines.
        const int kind = k % 3;
        const int n = between(1, 7);
        const int cx = between(-100, GFX_WIDTH + 100);
        const int cy = between(-100, GFX_HEIGHT + 100);
        const int reach = kind == 0 ? 40 : kind == 1 ? 900 : 3;
        std::vector<int16_t> xy;
        for (int i = 0; i < n; ++i) {
            xy.push_back(static_cast<int16_t>(cx + between(-reach, reach)));
            xy.push_back(static_cast<int16_t>(cy + between(-reach, reach)));
        }
        const PolygonByPixels expected(xy);
        // With a work area, and without one: the same pixels and the same time.
        for (uint8_t* given : {work, static_cast<uint8_t*>(nullptr)}) {
            gfx_set_color(0);
            gfx_erase();
            // A pattern fill makes the comparison below prove that gfx_polygon writes the whole
            // work area, including the rows the polygon does not touch.
            std::memset(work, 0xA5, sizeof work);
            // Runs from 1 to 15 and never 0, so any pixel that is not 0 belongs to the fill.
            gfx_set_color(static_cast<int16_t>(1 + k % 15));
            pacing_reset();
            const int64_t before = emulated_now_us();
            gfx_polygon(xy.data(), given, static_cast<int16_t>(n));
            // Time grows with the pixels filled on the page, not with the polygon's full size:
            // parts that are clipped away add nothing. The product is cut down to whole
            // microseconds.
            EXPECT_EQ(emulated_now_us() - before,
                      2 + static_cast<int64_t>(pacing::FILL_US_PER_PIXEL *
                                               static_cast<double>(expected.filled)))
                << k;
            if (given != nullptr) {
                EXPECT_EQ(std::memcmp(work, expected.rows, sizeof work), 0) << k;
            }
            long wrong = 0;
            for (int y = 0; y < GFX_HEIGHT; ++y) {
                for (int x = 0; x < GFX_WIDTH; ++x) {
                    // Counts mismatches both ways, pixels missing from the fill and pixels drawn
                    // outside it.
                    wrong += (page_pixel(1, x, y) != 0) != expected.covers(x, y);
                }
            }
            EXPECT_EQ(wrong, 0) << k << (given == nullptr ? " without a work area" : "");
        }
    }
}

TEST_F(GfxTest, TextSetsOnlyGlyphPixelsAndMovesTheCursorOn) {
    gfx_set_color(1);
    gfx_rect(0, 639, 0, 349);
    gfx_set_color(15);
    // Row first, then column, both from 0: with cells 8 wide and 14 high, the cell covers x 24 to
    // 31 and y 28 to 41.
    gfx_locate(2, 3);
    gfx_text("\xDB", 1);  // the full block fills its whole cell
    EXPECT_EQ(pixels_of(1, 15).size(), static_cast<size_t>(GFX_CHAR_WIDTH * GFX_CHAR_HEIGHT));
    EXPECT_EQ(page_pixel(1, 24, 28), 15);
    EXPECT_EQ(page_pixel(1, 31, 41), 15);
    EXPECT_EQ(page_pixel(1, 32, 28), 1);

    gfx_text("\xDB ", 2);  // the cursor moved on to column 4; a blank sets nothing
    EXPECT_EQ(page_pixel(1, 32, 28), 15);
    EXPECT_EQ(page_pixel(1, 40, 28), 1);

    gfx_set_color(12);
    gfx_locate(10, 10);
    gfx_text("I", 1);
    int glyph = 0;
    // The cell at row 10, column 10 starts at y 140 and x 80.
    for (int y = 140; y < 154; ++y) {
        for (int x = 80; x < 88; ++x) {
            glyph += page_pixel(1, x, y) == 12;
        }
    }
    EXPECT_GT(glyph, 10);
    EXPECT_LT(glyph, 8 * 14 / 2);  // the background shows between the strokes
}

TEST_F(GfxTest, TransferPutsTheLowerLeftCornerAtTheNewPlace) {
    gfx_set_active_page(0);
    gfx_set_color(9);
    gfx_rect(10, 12, 20, 21);  // 3 x 2
    gfx_set_color(4);
    gfx_point(10, 21);  // its lower-left corner
    // Source x and y ranges come first, then the destination corner, then the source and
    // destination pages. The 3 x 2 rectangle lands on columns 100 to 102 and rows 49 to 50.
    gfx_transfer(10, 12, 20, 21, 100, 50, 0, 1);
    EXPECT_EQ(page_pixel(1, 100, 50), 4);
    EXPECT_EQ(page_pixel(1, 100, 49), 9);
    EXPECT_EQ(page_pixel(1, 102, 49), 9);
    EXPECT_EQ(page_pixel(1, 102, 51), 0);
    EXPECT_EQ(page_pixel(1, 103, 50), 0);
    EXPECT_EQ(page_pixel(1, 100, 48), 0);

    // Clipped where the destination leaves the page.
    gfx_transfer(10, 12, 20, 21, 638, 0, 0, 1);
    // The destination would cover columns 638 to 640 and rows -1 to 0, so only two pixels of the
    // bottom row are left.
    EXPECT_EQ(page_pixel(1, 638, 0), 4);
    EXPECT_EQ(page_pixel(1, 639, 0), 9);
}

TEST_F(GfxTest, TransferWithinOnePageMovesTheRectangleWhole) {
    gfx_set_color(5);
    gfx_rect(0, 9, 0, 9);
    gfx_set_color(6);
    gfx_rect(0, 9, 9, 9);                   // bottom row marked
    gfx_transfer(0, 9, 0, 9, 3, 12, 1, 1);  // overlapping move down and right
    // Everything shifts by (3, 3): the marked (0, 9) arrives at (3, 12), and the plain (9, 0) and
    // (9, 8) arrive at (12, 3) and (12, 11).
    EXPECT_EQ(page_pixel(1, 3, 12), 6);
    EXPECT_EQ(page_pixel(1, 12, 3), 5);
    EXPECT_EQ(page_pixel(1, 12, 11), 5);
}

TEST_F(GfxTest, FadeInVisitsEveryUnitOnceAndEndsEqual) {
    // Each 8-pixel unit of the hidden page holds a different pattern; after the dissolve the
    // shown page is identical.
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            gfx_set_color(static_cast<int16_t>((x * 7 + y * 3) % 16));
            gfx_point(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
    }
    // Record the order in which units change on the shown page through scheduled looks.
    std::vector<int> first_seen(GFX_WIDTH / 8 * GFX_HEIGHT, -1);
    int look = 0;
    auto record = [&] {
        for (int unit = 0; unit < static_cast<int>(first_seen.size()); ++unit) {
            // 80 units make up a row, so the remainder gives the column and the quotient the row.
            const int x = unit % 80 * 8;
            const int y = unit / 80;
            // One pixel stands for its unit. Colour 0 has to be left out because the shown page
            // starts blank and would match before anything was copied; such units stay at -1.
            if (first_seen[unit] < 0 && page_pixel(0, x + 1, y) == page_pixel(1, x + 1, y) &&
                page_pixel(0, x + 1, y) != 0) {
                first_seen[unit] = look;
            }
        }
        ++look;
    };
    const int64_t start = headless.now_us();
    for (int i = 1; i <= 20; ++i) {
        // The looks run while the fade moves the emulated clock on, one every 50 ms over the first
        // second.
        headless.schedule(start + i * 50000, record);
    }
    gfx_fade_in(2);
    const int64_t took = headless.now_us() - start;
    EXPECT_EQ(std::memcmp(page_pixels(0), page_pixels(1), sizeof(PagePixels)), 0);
    EXPECT_GT(took, 800000);
    EXPECT_LT(took, 1200000);
    // The dissolve progresses: some units arrive early, some late, scattered over the screen.
    int early = 0;
    int early_top = 0;
    for (int unit = 0; unit < static_cast<int>(first_seen.size()); ++unit) {
        // Looks 0 to 4 cover the first 250 ms of the fade.
        if (first_seen[unit] >= 0 && first_seen[unit] < 5) {
            ++early;
            // The first half of the unit numbers is the upper half of the screen, rows 0 to 174.
            early_top += unit < static_cast<int>(first_seen.size()) / 2;
        }
    }
    EXPECT_GT(early, 2000);
    EXPECT_LT(early, 14000);
    // A plain wipe from the top or the bottom would put nearly all early units in one half and
    // fail one of these two bounds.
    EXPECT_GT(early_top, early / 3);
    EXPECT_LT(early_top, early * 2 / 3);
}

TEST_F(GfxTest, ModeAndPageRules) {
    gfx_set_color(3);
    gfx_rect(0, 10, 0, 10);
    gfx_set_active_page(0);
    gfx_rect(0, 10, 0, 10);
    EXPECT_EQ(visual_page(), 0);
    gfx_set_visual_page(1);
    // Choosing the active page above left the shown page alone; only this call changes it.
    EXPECT_EQ(visual_page(), 1);
    gfx_set_mode(GFX_MODE_EGA_16);  // setting a mode resets every page choice and clears both
    EXPECT_EQ(visual_page(), 0);
    EXPECT_EQ(page_pixel(0, 5, 5), 0);
    EXPECT_EQ(page_pixel(1, 5, 5), 0);
    gfx_set_color(3);
    gfx_point(1, 1);  // the active page is 0 again
    EXPECT_EQ(page_pixel(0, 1, 1), 3);
    EXPECT_EQ(page_pixel(1, 1, 1), 0);
    gfx_set_active_page(1);
    gfx_erase();
    EXPECT_EQ(page_pixel(0, 1, 1), 3);  // erase touches the active page only
    gfx_copy_page(0, 1);
    // Page 1 was erased just before, so this pixel can only have come from page 0: the source is
    // the first argument.
    EXPECT_EQ(page_pixel(1, 1, 1), 3);
}

TEST_F(GfxTest, ModeSwitchOpensAndClosesTheDisplay) {
    EXPECT_TRUE(headless.display_open());
    EXPECT_EQ(gfx_get_mode(), GFX_MODE_EGA_16);
    gfx_set_mode(GFX_MODE_TEXT);
    EXPECT_FALSE(headless.display_open());
    // The display is closed at this point, so the answer tells whether the mode can be had, not
    // whether it is in use.
    EXPECT_EQ(gfx_test_mode(GFX_MODE_EGA_16, 2), 1);
    headless.set_display_available(false);
    EXPECT_EQ(gfx_test_mode(GFX_MODE_EGA_16, 2), 0);
    EXPECT_EQ(gfx_test_mode(GFX_MODE_EGA_16, 3), 0);
}

}  // namespace
