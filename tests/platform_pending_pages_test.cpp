// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing kept for later ends as drawn at once: random runs of the kit's operations on both pages,
// the pages read at random moments, against the same operations done pixel by pixel at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_state/font_8x14.h"
#include "platform/kit_state/page_raster.h"
#include "platform/screen_pages.h"
#include "tests/support/kit_fixture.h"

namespace {

// Checks the kit's page drawing against a simple model by giving both the same random operations.
// Each step picks a page, a colour and an operation, calls the kit, then repeats the operation on
// AtOnce, whose pages are plain arrays changed immediately. Now and then expect_same reads one kit
// page and compares it byte for byte with the model, and both pages are compared at the end of a
// run. Both sides must start a run black and take the same steps in the same order, since copies
// and transfers carry earlier drawing from page to page.
constexpr size_t PIXELS = GFX_WIDTH * GFX_HEIGHT;
using Picture = std::vector<uint8_t>;  // PIXELS colour indices

// The two pages drawn at once, each operation straight to its pixels.
struct AtOnce {
    // Value-initialised, so each picture starts with every pixel 0, matching the kit's pages after
    // the mode is set.
    std::array<Picture, 2> pages{Picture(PIXELS), Picture(PIXELS)};

    // Clips for the other drawing methods, which may therefore pass points off the page.
    void plot(int page, int x, int y, int color) {
        if (on_page(x, y)) {
            pages[page][y * GFX_WIDTH + x] = static_cast<uint8_t>(color);
        }
    }
    // Both ends are included, and a rectangle whose end lies before its start draws nothing.
    void rect(int page, int x0, int x1, int y0, int y1, int color) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                plot(page, x, y, color);
            }
        }
    }
    void line(int page, int x1, int y1, int x2, int y2, int color) {
        walk_line(x1, y1, x2, y2, [&](int x, int y) { plot(page, x, y, color); });
    }
    // Each row from the leftmost to the rightmost pixel of the outline.
    void polygon(int page, const std::vector<int16_t>& xy, int color) {
        std::array<int, GFX_HEIGHT> lo;
        std::array<int, GFX_HEIGHT> hi;
        // A row the outline does not touch keeps its low end above its high end, so the fill loop
        // below skips it.
        lo.fill(INT16_MAX);
        hi.fill(INT16_MIN);
        const size_t n = xy.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            // The last corner joins the first. A single corner is joined to itself, and a polygon
            // of two corners walks its edge both ways.
            const size_t j = (i + 1) % n;
            walk_line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], [&](int x, int y) {
                // Only rows are clipped here. Columns off the page must still count: an outline at
                // x = -20 and x = 30 fills 0 to 30, which would start too far right if the first
                // point were dropped.
                if (y >= 0 && y < GFX_HEIGHT) {
                    lo[y] = std::min(lo[y], x);
                    hi[y] = std::max(hi[y], x);
                }
            });
        }
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            for (int x = std::max(lo[y], 0); x <= std::min(hi[y], GFX_WIDTH - 1); ++x) {
                plot(page, x, y, color);
            }
        }
    }
    void text(int page, int row, int col, const std::string& s, int color) {
        for (size_t k = 0; k < s.size(); ++k) {
            // The cast keeps characters above 127 from becoming negative indices where char is
            // signed.
            const auto& glyph = font_8x14[static_cast<uint8_t>(s[k])];
            for (int r = 0; r < GFX_CHAR_HEIGHT; ++r) {
                for (int bit = 0; bit < GFX_CHAR_WIDTH; ++bit) {
                    // The highest bit is the leftmost pixel. Clear bits draw nothing, so what lies
                    // behind the text stays, and characters past the right edge are dropped, not
                    // wrapped to the next row.
                    if ((glyph[r] & (0x80 >> bit)) != 0) {
                        plot(page, (col + static_cast<int>(k)) * GFX_CHAR_WIDTH + bit,
                             row * GFX_CHAR_HEIGHT + r, color);
                    }
                }
            }
        }
    }
    // The rectangle moved whole: its lower-left corner to (newx, newy), cut where either place is
    // off the page.
    void transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int from, int to) {
        // The copy is needed when both pages are the same and the places overlap; otherwise a move
        // to the right would read pixels it had already overwritten.
        const Picture source = pages[from];
        const int dx = newx - minx;
        // Measured from the bottom row: moving rows 20 to 40 to newy = 50 gives dy = 10, so row 20
        // lands on row 30.
        const int dy = newy - maxy;
        for (int y = miny; y <= maxy; ++y) {
            for (int x = minx; x <= maxx; ++x) {
                // A target pixel whose source is off the page keeps its old colour; it is not
                // blackened.
                if (on_page(x, y) && on_page(x + dx, y + dy)) {
                    pages[to][(y + dy) * GFX_WIDTH + x + dx] = source[y * GFX_WIDTH + x];
                }
            }
        }
    }
};

class PendingPages : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
    }

    static void expect_same(const AtOnce& at_once, int page, const std::string& when) {
        const PagePixels& pixels = page_pixels(page);
        // Compares raw bytes, so a page must be PIXELS bytes, row by row without gaps. A failed
        // assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(std::memcmp(&pixels[0][0], at_once.pages[page].data(), sizeof(PagePixels)), 0)
            << "page " << page << " " << when;
    }
};

TEST_F(PendingPages, EndAsIfDrawnAtOnce) {
    // The fixed seed and the plain remainder below repeat the same steps on every run, so a
    // reported run and step can be found again. Draws stay in separate statements because the
    // order in which function arguments are evaluated is not fixed.
    std::mt19937 random(7);
    const auto between = [&](int low, int high) {
        // Both ends can come up, and high must not be below low - at low - 1 the divisor would be
        // zero.
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    const auto some_x = [&] { return between(-40, GFX_WIDTH + 40); };
    const auto some_y = [&] { return between(-40, GFX_HEIGHT + 40); };
    uint8_t work[4 * GFX_HEIGHT];
    // Short runs read often; the last one long enough that the pages' lists are carried out as
    // they grow, unread.
    for (int run = 0; run < 240; ++run) {
        AtOnce at_once;
        gfx_set_mode(GFX_MODE_EGA_16);  // both pages black
        const int steps = run == 239 ? 40000 : 200;
        // Run 0 may read after every step and run 39 about once in 40, then the cycle repeats. In
        // the last run a read is expected less than once in its 40000 steps.
        const unsigned read_one_in = run == 239 ? 100000 : 1 + run % 40;
        for (int step = 0; step < steps; ++step) {
            const int16_t page = static_cast<int16_t>(random() % 2);
            const int color = between(0, 15);
            // Set on every step, so the kit's page and colour match those passed to the model
            // whatever the step before chose.
            gfx_set_active_page(page);
            gfx_set_color(static_cast<int16_t>(color));
            const std::string what = "run " + std::to_string(run) + " step " + std::to_string(step);
            switch (random() % 9) {
                case 0: {
                    const int x0 = some_x();
                    const int y0 = some_y();
                    // The size can be negative, which tests that a reversed rectangle draws
                    // nothing.
                    const int x1 = x0 + between(-5, 300);
                    const int y1 = y0 + between(-5, 200);
                    gfx_rect(static_cast<int16_t>(x0), static_cast<int16_t>(x1),
                             static_cast<int16_t>(y0), static_cast<int16_t>(y1));
                    // Clamping only shortens the model's loops, since plot would drop the same
                    // pixels. A rectangle wholly off the page ends up reversed and draws nothing.
                    at_once.rect(page, std::max(x0, 0), std::min(x1, GFX_WIDTH - 1),
                                 std::max(y0, 0), std::min(y1, GFX_HEIGHT - 1), color);
                    break;
                }
                case 1:
                case 2: {
                    const int x1 = some_x();
                    const int y1 = some_y();
                    // Each end coordinate is near the start half the time, which mixes short lines
                    // with long ones that cross the page.
                    const int x2 = random() % 2 == 0 ? x1 + between(-60, 60) : some_x();
                    const int y2 = random() % 2 == 0 ? y1 + between(-60, 60) : some_y();
                    gfx_move(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
                    gfx_draw(static_cast<int16_t>(x2), static_cast<int16_t>(y2));
                    at_once.line(page, x1, y1, x2, y2, color);
                    break;
                }
                case 3: {
                    const int x = some_x();
                    const int y = some_y();
                    gfx_point(static_cast<int16_t>(x), static_cast<int16_t>(y));
                    at_once.plot(page, x, y, color);
                    break;
                }
                case 4: {
                    std::vector<int16_t> xy;
                    const int x = some_x();
                    const int y = some_y();
                    for (int corner = between(1, 5); corner > 0; --corner) {
                        xy.push_back(static_cast<int16_t>(x + between(-80, 80)));
                        xy.push_back(static_cast<int16_t>(y + between(-80, 80)));
                    }
                    gfx_polygon(xy.data(), work, static_cast<int16_t>(xy.size() / 2));
                    at_once.polygon(page, xy, color);
                    break;
                }
                case 5: {
                    const int row = between(-2, 26);
                    const int col = between(-3, 80);
                    std::string s(static_cast<size_t>(between(0, 12)), ' ');
                    for (char& c : s) {
                        // Zero is left out because it would end the C string early; values above
                        // 127 are wanted, to reach the whole font.
                        c = static_cast<char>(between(1, 255));
                    }
                    gfx_locate(static_cast<int16_t>(row), static_cast<int16_t>(col));
                    gfx_text(s.c_str(), static_cast<int16_t>(s.size()));
                    at_once.text(page, row, col, s, color);
                    break;
                }
                case 6:
                    if (random() % 2 == 0) {
                        gfx_erase();
                        // Erasing gives colour 0 whatever colour is set.
                        at_once.pages[page].assign(PIXELS, 0);
                    } else {
                        // The source is the other page, and its drawing up to this step must be in
                        // the copy even if nobody has read it yet.
                        gfx_copy_page(static_cast<int16_t>(1 - page), page);
                        at_once.pages[page] = at_once.pages[1 - page];
                    }
                    break;
                default: {
                    const int from = static_cast<int>(random() % 2);
                    const int minx = some_x();
                    const int miny = some_y();
                    const int maxx = minx + between(-5, 400);
                    const int maxy = miny + between(-5, 250);
                    // Small shifts make the old and new places overlap, the hard case when both
                    // pages are the same. newy is taken from maxy because the target names the
                    // lower edge.
                    const int newx = random() % 2 == 0 ? minx + between(-20, 20) : some_x();
                    const int newy = random() % 2 == 0 ? maxy + between(-20, 20) : some_y();
                    gfx_transfer(static_cast<int16_t>(minx), static_cast<int16_t>(maxx),
                                 static_cast<int16_t>(miny), static_cast<int16_t>(maxy),
                                 static_cast<int16_t>(newx), static_cast<int16_t>(newy),
                                 static_cast<int16_t>(from), page);
                    at_once.transfer(minx, maxx, miny, maxy, newx, newy, from, page);
                    break;
                }
            }
            if (random() % read_one_in == 0) {
                // The page read is chosen apart from the page just drawn on, so one page can be
                // read while the other goes on unread.
                expect_same(at_once, static_cast<int>(random() % 2), what);
            }
        }
        expect_same(at_once, 0, "run " + std::to_string(run) + " end");
        expect_same(at_once, 1, "run " + std::to_string(run) + " end");
    }
}

}  // namespace
