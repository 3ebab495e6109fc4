// SPDX-License-Identifier: GPL-2.0-or-later
// Title pictures made by common tools (netpbm's ppmtopcx, ImageMagick's convert) from a picture
// written here, packed into a library and shown by the kit: every pixel is the source pixel's
// nearest default colour, at the place the file gives, clipped to the page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/default_palette.h"
#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "platform/screen_pages.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/title/image_library_pack.h"

namespace {

// Runs outside picture tools over small generated pictures and compares the whole page with what
// the source pixels call for. For each case a Source is generated, write_ppm stores it, a shell
// command turns it into a PCX, and read_all brings the bytes back to be packed, opened and shown.
// The PCX header is checked before the picture is shown, so a case cannot pass on a form other
// than the one it names. nearest works out the expected colour apart from the kit. The kit is
// reset before each case, so that one picture does not stand in for the next.
constexpr int WIDTH = 24;
constexpr int HEIGHT = 20;

using Colors = std::vector<PaletteColor>;

// A picture of the colours in a pattern that puts each next to each.
struct Source {
    std::vector<PaletteColor> pixels;  // WIDTH x HEIGHT, row by row
};

// Colours come in pairs of columns and shift by three from row to row: with seven colours, row 0
// starts 0, 0, 1, 1 and row 1 starts at 3. The index runs through every value from 0 to 68, so
// even forty colours all appear, which matters because the tool picks its form by the colours it
// finds. The list must not be empty, as its size is the divisor.
Source pattern_of(const Colors& colors) {
    Source source;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            source.pixels.push_back(colors[static_cast<size_t>(x / 2 + y * 3) % colors.size()]);
        }
    }
    return source;
}

// A different colour at nearly every pixel: far more than any palette of 256 holds.
Source gradient() {
    Source source;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            source.pixels.push_back({static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 13),
                                     static_cast<uint8_t>((x * y * 5) % 256)});
        }
    }
    return source;
}

void write_ppm(const Source& source, const char* path) {
    std::ofstream out(path, std::ios::binary);
    // A single newline must end the header, because the raw colour bytes start right after it.
    out << "P6\n" << WIDTH << ' ' << HEIGHT << "\n255\n";
    for (const PaletteColor& c : source.pixels) {
        out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
}

// The default colour nearest by squared distance, the lower index on a tie.
uint8_t nearest(PaletteColor c) {
    int best = 0;
    // Larger than any real distance, which is at most 3 * 255 * 255 = 195075, so the first colour
    // tried always replaces it.
    int best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const PaletteColor& d = DEFAULT_PALETTE[static_cast<size_t>(i)];
        const int distance =
            (c.r - d.r) * (c.r - d.r) + (c.g - d.g) * (c.g - d.g) + (c.b - d.b) * (c.b - d.b);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

// Stream buffer iterators keep bytes that formatted reading would skip as white space. A file that
// cannot be opened gives an empty vector, which the caller's size check catches.
std::vector<uint8_t> read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ToolCase {
    const char* what;
    Source source;
    const char* command;  // makes picture.pcx from source.ppm
    int bits;             // the form the tool is known to write
    int planes;
    int x0;  // where the source's corner lands
    int y0;
};

using ToolPictures = KitTest;

TEST_F(ToolPictures, EachFormShowsEveryPixelAsItsNearestDefaultColour) {
    const Colors four = {{0, 0, 0}, {200, 30, 30}, {30, 200, 30}, {255, 255, 255}};
    const Colors seven = {{0, 0, 0},   {200, 30, 30}, {30, 200, 30}, {255, 255, 255},
                          {0, 0, 170}, {90, 90, 90},  {250, 250, 80}};
    const Colors twelve = {{0, 0, 0},     {200, 30, 30}, {30, 200, 30},  {255, 255, 255},
                           {0, 0, 170},   {90, 90, 90},  {250, 250, 80}, {0, 170, 170},
                           {170, 0, 170}, {170, 85, 0},  {255, 90, 255}, {80, 255, 255}};
    const Colors black_and_white = {{0, 0, 0}, {255, 255, 255}};
    // Forty distinct colours, since red differs in each; i * 6 ends at 234, so neither red nor
    // green leaves the byte range.
    Colors forty;
    for (int i = 0; i < 40; ++i) {
        forty.push_back({static_cast<uint8_t>(i * 6), static_cast<uint8_t>(255 - i * 6),
                         static_cast<uint8_t>(i * 37 % 256)});
    }
    // The same seven colours give three 1-bit planes from netpbm but three 8-bit planes from
    // ImageMagick. The two-colour case without black or white tells a palette lookup from plain
    // black and white.
    const ToolCase cases[] = {
        {"netpbm, 4 colours: 1 bit x 2 planes", pattern_of(four), "ppmtopcx", 1, 2, 0, 0},
        {"netpbm, 7 colours: 1 bit x 3 planes", pattern_of(seven), "ppmtopcx", 1, 3, 0, 0},
        {"netpbm, 12 colours: 1 bit x 4 planes", pattern_of(twelve), "ppmtopcx", 1, 4, 0, 0},
        {"netpbm packed, 4 colours: 2 bits x 1 plane", pattern_of(four), "ppmtopcx -packed", 2, 1,
         0, 0},
        {"netpbm, black and white: 1 bit x 1 plane", pattern_of(black_and_white), "ppmtopcx", 1, 1,
         0, 0},
        {"netpbm, two colours: 1 bit x 1 plane", pattern_of({{255, 85, 85}, {0, 0, 170}}),
         "ppmtopcx", 1, 1, 0, 0},
        {"netpbm, one colour", pattern_of({{255, 255, 85}}), "ppmtopcx", 1, 1, 0, 0},
        {"netpbm, 40 colours: 8 bits x 1 plane and a palette", pattern_of(forty), "ppmtopcx", 8, 1,
         0, 0},
        {"netpbm, more colours than a palette holds: 8 bits x 3 planes", gradient(), "ppmtopcx", 8,
         3, 0, 0},
        {"netpbm at a place on the page", pattern_of(seven), "ppmtopcx -xpos=300 -ypos=200", 1, 3,
         300, 200},
        {"netpbm with its corner above and left of the page", pattern_of(seven),
         "ppmtopcx -xpos=-16 -ypos=-8", 1, 3, -16, -8},
        {"netpbm past the lower right corner", pattern_of(seven), "ppmtopcx -xpos=630 -ypos=340", 1,
         3, 630, 340},
        {"ImageMagick, a colour picture: 8 bits x 3 planes", gradient(), "convert", 8, 3, 0, 0},
        {"ImageMagick, 7 colours", pattern_of(seven), "convert", 8, 3, 0, 0},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.what);
        kit_reset();
        enter_game_mode();
        TempFolder folder;
        write_ppm(c.source, "source.ppm");
        // ppmtopcx writes to standard output and needs the redirection, while convert takes the
        // output's name, with PCX: fixing the format.
        const std::string command =
            std::string(c.command) +
            (std::string(c.command) == "convert" ? " source.ppm PCX:picture.pcx"
                                                 : " source.ppm > picture.pcx") +
            " 2>/dev/null";
        // A tool that is not installed fails here, and the assertion ends the whole test, not just
        // this case.
        ASSERT_EQ(std::system(command.c_str()), 0) << command << ": netpbm and imagemagick";
        const std::vector<uint8_t> pcx = read_all("picture.pcx");
        ASSERT_GE(pcx.size(), 128u);
        // Byte 3 of a PCX header holds the bits per pixel and byte 65 the number of planes; the
        // size check above covers both.
        ASSERT_EQ(pcx[3], c.bits) << "the tool wrote another form";
        ASSERT_EQ(pcx[65], c.planes) << "the tool wrote another form";

        const std::vector<uint8_t> library =
            pack_image_library({{"VORKA.PCX", IMAGE_TYPE_PCX, pcx}});
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before img_open reads it.
        std::ofstream("vorka.img", std::ios::binary)
            .write(reinterpret_cast<const char*>(library.data()),
                   static_cast<std::streamsize>(library.size()));
        const int16_t handle = img_open("vorka.img");
        ASSERT_NE(handle, 0);
        // The library holds the name in capitals, so this also checks that the lookup ignores
        // case.
        EXPECT_EQ(img_show_pcx("vorka.pcx", 0, handle), 0);

        int wrong = 0;
        // The whole page is walked, so a stray pixel outside the picture counts as wrong too. With
        // the corner at (-16, -8), page pixel (0, 0) must show source pixel (16, 8), at index 8 *
        // 24 + 16 = 208.
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            for (int x = 0; x < GFX_WIDTH; ++x) {
                const int sx = x - c.x0;
                const int sy = y - c.y0;
                const bool inside = sx >= 0 && sx < WIDTH && sy >= 0 && sy < HEIGHT;
                const uint8_t expected =
                    inside ? nearest(c.source.pixels[static_cast<size_t>(sy * WIDTH + sx)]) : 0;
                // The count rises only on a mismatch; the first five are reported in full and the
                // rest only counted.
                if (page_pixel(1, x, y) != expected && wrong++ < 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y
                                  << "): " << int{page_pixel(1, x, y)} << ", not " << int{expected};
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
