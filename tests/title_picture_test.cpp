// SPDX-License-Identifier: GPL-2.0-or-later
// The title picture as the build packs it into vorka.img, read back through the kit, and the PCX
// writer's run-length coding on awkward data.
#include "tools/title/title_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gfx.h"
#include "platform/image_library.h"
#include "platform/pcx_decode.h"
#include "platform/screen_pages.h"
#include "tests/support/kit_fixture.h"
#include "tools/title/pcx_encode.h"

namespace {

constexpr size_t RECORD_HEADER_SIZE = 128;
constexpr size_t PCX_HEADER_SIZE = 128;

std::vector<uint8_t> read_whole_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

TEST(TitleLibrary, HoldsThePictureAsOneRecordNamedVorkaPcx) {
    const std::vector<uint8_t> library = read_whole_file(VORKA_IMAGE_FILE);
    ASSERT_GT(library.size(), RECORD_HEADER_SIZE + PCX_HEADER_SIZE);
    const uint8_t* header = library.data();
    const uint8_t* pcx = header + RECORD_HEADER_SIZE;

    const std::array<uint8_t, 14> name = {'V', 'O', 'R', 'K', 'A', '.', 'P', 'C', 'X'};
    EXPECT_TRUE(std::equal(name.begin(), name.end(), header));
    EXPECT_EQ(header[14], 1);  // a PCX picture
    EXPECT_EQ(le32(header + 16), library.size() - RECORD_HEADER_SIZE);
    EXPECT_EQ(header[15], 0);
    EXPECT_TRUE(std::all_of(header + 20, pcx, [](uint8_t b) { return b == 0; }));

    // PCX version 5, run-length coded, 1 bit x 4 planes of 80 bytes, covering the screen.
    EXPECT_EQ(pcx[0], 0x0A);
    EXPECT_EQ(pcx[1], 5);
    EXPECT_EQ(pcx[2], 1);
    EXPECT_EQ(pcx[3], 1);
    EXPECT_EQ(pcx[65], 4);
    EXPECT_EQ(le16(pcx + 66), 80u);
    EXPECT_EQ(le16(pcx + 4), 0u);
    EXPECT_EQ(le16(pcx + 6), 0u);
    EXPECT_EQ(le16(pcx + 8), 639u);
    EXPECT_EQ(le16(pcx + 10), 349u);
}

using TitleLibraryKitTest = KitTest;

TEST_F(TitleLibraryKitTest, ShowsTheRenderedPicturePixelForPixel) {
    enter_game_mode();
    const int16_t handle = img_open(VORKA_IMAGE_FILE);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(img_show_pcx("vorka.pcx", 0, handle), 0);

    const std::vector<uint8_t> expected = render_title_picture();
    ASSERT_EQ(expected.size(), static_cast<size_t>(GFX_WIDTH) * GFX_HEIGHT);
    int wrong = 0;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            const uint8_t want = expected[static_cast<size_t>(y) * GFX_WIDTH + x];
            if (page_pixel(1, x, y) != want && wrong++ == 0) {
                ADD_FAILURE() << "first difference at (" << x << ", " << y
                              << "): " << int{page_pixel(1, x, y)} << " instead of " << int{want};
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(TitlePicture, IsDarkAndUsesManyColours) {
    const std::vector<uint8_t> picture = render_title_picture();
    std::array<size_t, 16> counts{};
    for (const uint8_t color : picture) {
        ASSERT_LT(color, 16);
        ++counts[color];
    }
    // Black is the background; a colour counts when it covers at least 0.1% of the picture.
    EXPECT_EQ(std::max_element(counts.begin(), counts.end()) - counts.begin(), 0);
    const auto used = std::count_if(counts.begin(), counts.end(),
                                    [&](size_t n) { return n * 1000 >= picture.size(); });
    EXPECT_GE(used, 8);
}

// A picture whose four bit planes hold, byte by byte: distinct values all >= 0xC0; a run of 64
// (one past the longest run) then plain bytes; short runs of varied values; and whole lines of
// 0xFF (colour 15) and 0x00.
std::vector<uint8_t> awkward_picture(int width, int height) {
    const auto plane_byte = [](int plane, int y, int k) -> uint8_t {
        if (y == 0) {
            return 0xFF;
        }
        if (y == 1) {
            return 0x00;
        }
        switch (plane) {
            case 0:
                return static_cast<uint8_t>(0xC0 | ((k + y) & 0x3F));
            case 1:
                return static_cast<uint8_t>(k < 64 ? 0xC5 : k);
            case 2:
                return static_cast<uint8_t>(k % 3 == 0 ? 0xFF : 0x3F);
            default:
                return static_cast<uint8_t>((k / 7 + y) * 37);
        }
    };
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t color = 0;
            for (int p = 0; p < 4; ++p) {
                color |= static_cast<uint8_t>((plane_byte(p, y, x / 8) >> (7 - x % 8) & 1) << p);
            }
            pixels[static_cast<size_t>(y) * width + x] = color;
        }
    }
    return pixels;
}

// Whether the coded data makes exactly that many plane lines, each run ending within the line it
// starts in.
bool runs_fill_lines(const std::vector<uint8_t>& pcx, size_t line_bytes, size_t lines) {
    size_t at = 0;
    for (size_t i = PCX_HEADER_SIZE; i < pcx.size(); ++i) {
        size_t count = 1;
        if ((pcx[i] & 0xC0) == 0xC0) {
            count = pcx[i] & 0x3F;
            ++i;
        }
        if (at % line_bytes + count > line_bytes) {
            return false;
        }
        at += count;
    }
    return at == line_bytes * lines;
}

TEST(TitlePcxEncode, AwkwardRunsDecodeBackThroughTheKit) {
    struct Case {
        int width;
        int height;
        size_t line_bytes;  // of one plane, padded to an even count
    };
    for (const Case& c : {Case{640, 6, 80}, Case{100, 4, 14}}) {
        SCOPED_TRACE(c.width);
        const std::vector<uint8_t> pixels = awkward_picture(c.width, c.height);
        const std::vector<uint8_t> pcx = encode_pcx(pixels, c.width, c.height);
        EXPECT_EQ(le16(pcx.data() + 66), c.line_bytes);
        EXPECT_TRUE(runs_fill_lines(pcx, c.line_bytes, 4 * static_cast<size_t>(c.height)));

        PcxPicture picture;
        ASSERT_EQ(pcx_decode(pcx.data(), pcx.size(), picture), PcxStatus::ok);
        EXPECT_EQ(picture.x0, 0);
        EXPECT_EQ(picture.y0, 0);
        EXPECT_EQ(picture.width, static_cast<uint32_t>(c.width));
        EXPECT_EQ(picture.height, static_cast<uint32_t>(c.height));
        EXPECT_EQ(picture.pixels, pixels);
    }
}

}  // namespace
