// SPDX-License-Identifier: GPL-2.0-or-later
// The PCX decoder and the image library, on fixtures built here byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/default_palette.h"
#include "platform/gfx.h"
#include "platform/headless/headless_backend.h"
#include "platform/image_library.h"
#include "platform/kit_state/image_library_state.h"
#include "platform/pcx_decode.h"
#include "platform/screen_pages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the left side by value so that it can be grown and returned, leaving the caller's bytes as
// they were. Fixtures are chained with it: header + picture data + palette.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stores the low byte first, as PCX header fields are: 0x8000 becomes 00 80. The vector must
// already reach past at + 1, since nothing is grown or checked here.
void put16(Bytes& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The header fields that the fixtures vary; the rest of the 128 bytes stay zero.
struct PcxForm {
    // The defaults describe a valid 8 x 1 picture whose single line is four plane bytes, so a test
    // names just the fields it is about. The corners are inclusive: xmax 7 with xmin 0 is a width
    // of 8.
    uint8_t version = 5;
    uint8_t encoding = 1;
    uint8_t bits = 1;
    uint8_t planes = 4;
    uint16_t xmin = 0;
    uint16_t ymin = 0;
    uint16_t xmax = 7;
    uint16_t ymax = 0;
    uint16_t bytes_per_line = 1;
    // With the default palette in the header, a pixel's palette index is also the colour expected
    // after decoding. Tests that set another palette therefore show the mapping at work.
    std::array<PaletteColor, 16> palette = DEFAULT_PALETTE;
};

// Writes the form as given, with no check that its fields agree, because the refusal tests need
// headers that contradict themselves or their data.
Bytes pcx_file(const PcxForm& form, const Bytes& data) {
    Bytes out(128, 0);
    out[0] = 0x0A;
    out[1] = form.version;
    out[2] = form.encoding;
    out[3] = form.bits;
    put16(out, 4, form.xmin);
    put16(out, 6, form.ymin);
    put16(out, 8, form.xmax);
    put16(out, 10, form.ymax);
    // Sixteen entries of three bytes fill bytes 16 to 63, so the last entry starts at 61. Byte 64
    // stays zero and the plane count follows at 65.
    for (size_t i = 0; i < 16; ++i) {
        out[16 + 3 * i] = form.palette[i].r;
        out[17 + 3 * i] = form.palette[i].g;
        out[18 + 3 * i] = form.palette[i].b;
    }
    out[65] = form.planes;
    put16(out, 66, form.bytes_per_line);
    return out + data;
}

// The 0x0C marker and 256 colours that end an 8-bit file; entries not given are black.
Bytes vga_palette(std::initializer_list<std::pair<int, PaletteColor>> entries) {
    // One marker byte and 256 entries of three bytes make 769. Entry i starts at 1 + 3 * i, so
    // entry 200 takes bytes 601 to 603; an index must lie in 0 to 255.
    Bytes out(769, 0);
    out[0] = 0x0C;
    for (const auto& [index, color] : entries) {
        out[1 + 3 * index] = color.r;
        out[2 + 3 * index] = color.g;
        out[3 + 3 * index] = color.b;
    }
    return out;
}

// Replaces the leading entries and keeps the defaults behind them. The list may hold at most 16
// colours, as the copy does not check the array's end.
std::array<PaletteColor, 16> palette_of(std::initializer_list<PaletteColor> first) {
    std::array<PaletteColor, 16> palette = DEFAULT_PALETTE;
    std::copy(first.begin(), first.end(), palette.begin());
    return palette;
}

constexpr PaletteColor WHITE = DEFAULT_PALETTE[15];

// Meant for a size no greater than the current one; a greater size would pad with zero bytes
// instead of shortening.
Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

PcxStatus decode(const Bytes& file, PcxPicture& picture) {
    return pcx_decode(file.data(), file.size(), picture);
}

// The expected pixels are indices into DEFAULT_PALETTE, one byte each, not the raw indices stored
// in the file.
struct DecodeCase {
    const char* what;
    PcxForm form;
    Bytes data;
    Bytes pixels;  // expected, row by row
};

// Compares the size with the unclipped header corners, so it suits pictures that lie wholly on the
// page. A failed ASSERT leaves this helper but not the calling test, so the remaining cases still
// run.
void expect_decodes(const DecodeCase& c) {
    SCOPED_TRACE(c.what);
    PcxPicture picture;
    ASSERT_EQ(decode(pcx_file(c.form, c.data), picture), PcxStatus::ok);
    EXPECT_EQ(picture.x0, c.form.xmin);
    EXPECT_EQ(picture.y0, c.form.ymin);
    EXPECT_EQ(picture.width, c.form.xmax - c.form.xmin + 1u);
    EXPECT_EQ(picture.height, c.form.ymax - c.form.ymin + 1u);
    EXPECT_EQ(picture.pixels, c.pixels);
}

const Bytes COLORS_0_TO_15 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(ImagePcxDecode, EachFormGivesExactPixels) {
    // In the first case pixel 5 reads bits 1, 0, 1, 0 from planes 0 to 3, giving 1 + 4 = 5. A data
    // byte with both top bits set would be taken for a run count, so run-length data has to write
    // 0xFF as C1 FF, a run of one; raw data holds it directly. In the 2-bit case 0x1B splits into
    // 0, 1, 2, 3, which the header palette turns into colours 0, 4, 2 and 15.
    const DecodeCase cases[] = {
        // Plane p holds bit p of each pixel, the leftmost pixel in the top bit.
        {"1 bit x 4 planes, run-length",
         {.xmin = 100, .ymin = 20, .xmax = 115, .ymax = 20, .bytes_per_line = 2},
         {0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xC1, 0xFF},
         COLORS_0_TO_15},
        {"1 bit x 4 planes, raw",
         {.encoding = 0, .xmax = 15, .bytes_per_line = 2},
         {0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF},
         COLORS_0_TO_15},
        {"4 bits x 1 plane, high nibble first",
         {.bits = 4, .planes = 1, .xmax = 15, .bytes_per_line = 8},
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xC1, 0xCD, 0xC1, 0xEF},
         COLORS_0_TO_15},
        {"1 bit x 1 plane, black and white",
         {.planes = 1, .ymin = 3, .ymax = 4, .palette = palette_of({{0, 0, 0}, WHITE})},
         {0xA5, 0x3C},
         {15, 0, 15, 0, 0, 15, 0, 15, 0, 0, 15, 15, 15, 15, 0, 0}},
        {"8 bits x 1 plane, palette at the end",
         {.bits = 8, .planes = 1, .xmax = 3, .bytes_per_line = 4},
         Bytes{0x00, 0x01, 0xC1, 0xC8, 0xC1, 0xFF} +
             vga_palette(
                 {{1, {0xFF, 0xFF, 0x55}}, {200, {0x55, 0x55, 0xFF}}, {255, {0xAA, 0xAA, 0xAA}}}),
         {0, 14, 9, 7}},
        {"1 bit x 2 planes, colours from the header",
         {.planes = 2,
          .xmax = 3,
          .palette = palette_of({{0, 0, 0}, WHITE, {0xFF, 0x55, 0x55}, {0, 0, 0xAA}})},
         {0x50, 0x30},
         {0, 15, 12, 1}},
        {"1 bit x 3 planes",
         {.planes = 3, .palette = palette_of({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, WHITE})},
         {0x00, 0x00, 0x08},
         {0, 0, 0, 0, 15, 0, 0, 0}},
        {"2 bits x 1 plane, top bits first",
         {.encoding = 0,
          .bits = 2,
          .planes = 1,
          .xmax = 5,
          .bytes_per_line = 2,
          .palette = palette_of({{0, 0, 0}, {0xAA, 0, 0}, {0, 0xAA, 0}, WHITE})},
         {0x1B, 0xE0},
         {0, 4, 2, 15, 15, 2}},
        {"8 bits x 3 planes, red, green and blue of each pixel",
         {.encoding = 0, .bits = 8, .planes = 3, .xmax = 2, .ymax = 1, .bytes_per_line = 4},
         {0xFF, 0x00, 0x10, 0x99, 0x00, 0xFF, 0x10, 0x99, 0x00, 0x00, 0xB0, 0x99,
          0xFE, 0xFE, 0x58, 0x00, 0xFE, 0x52, 0x58, 0x00, 0x58, 0x00, 0x50, 0x00},
         {4, 2, 1, 14, 6, 8}},
        {"1 bit x 1 plane, colours from the header",
         {.planes = 1, .palette = palette_of({{0xFF, 0x55, 0x55}, {0, 0xAA, 0}})},
         {0x81},
         {2, 12, 12, 12, 12, 12, 12, 2}},
        {"1 bit x 1 plane with a blank palette is black and white",
         {.planes = 1, .palette = {}},
         {0x81},
         {15, 0, 0, 0, 0, 0, 0, 15}},
        {"1 bit x 1 plane of version 3 is black and white",
         {.version = 3, .planes = 1},
         {0x81},
         {15, 0, 0, 0, 0, 0, 0, 15}},
    };
    for (const DecodeCase& c : cases) {
        expect_decodes(c);
    }
}

TEST(ImagePcxDecode, OnlyThePartOnThePageIsKept) {
    // 4 bits x 1 plane, 4 x 2 pixels of colours 1 to 8, at (x, y).
    auto at = [](int x, int y) {
        // Converting to uint16_t wraps negative corners: -2 is stored as 0xFFFE. The decoder has
        // to read the fields as signed numbers to place such a picture left of or above the page.
        const PcxForm form = {.bits = 4,
                              .planes = 1,
                              .xmin = static_cast<uint16_t>(x),
                              .ymin = static_cast<uint16_t>(y),
                              .xmax = static_cast<uint16_t>(x + 3),
                              .ymax = static_cast<uint16_t>(y + 1),
                              .bytes_per_line = 2};
        return pcx_file(form, {0x12, 0x34, 0x56, 0x78});
    };
    struct ClipCase {
        const char* what;
        Bytes file;
        uint16_t x0, y0;
        uint32_t width, height;
        Bytes pixels;
    };
    // At (-2, -1) two columns and one row are lost, so of the rows 1 2 3 4 and 5 6 7 8 just 7 and
    // 8 remain, moved to the page's corner. A picture wholly off the page is still a success, with
    // zero size, zero origin and no pixels.
    const ClipCase cases[] = {
        {"corner above and left of the page", at(-2, -1), 0, 0, 2, 1, {7, 8}},
        {"past the right and bottom edges", at(638, 349), 638, 349, 2, 1, {1, 2}},
        {"wholly right of the page", at(700, 0), 0, 0, 0, 0, {}},
        {"wholly above the page", at(0, -5), 0, 0, 0, 0, {}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        PcxPicture picture;
        ASSERT_EQ(decode(c.file, picture), PcxStatus::ok);
        EXPECT_EQ(picture.x0, c.x0);
        EXPECT_EQ(picture.y0, c.y0);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.pixels, c.pixels);
    }
}

TEST(ImagePcxDecode, ScanLinesLongerThanTheWidthNeedsAreSkippedOver) {
    // The filler carries values that would be visible if it leaked into the picture or shifted the
    // next line. In the 8-bit case the filler index 9 is white, while the pixels next to it are
    // colours 2 and 15. In the first case pixel 9 takes bits from planes 0 and 1, giving 3, and
    // the set bits after it belong to no pixel.
    const DecodeCase cases[] = {
        // Width 10 in 3-byte planes: the bits past pixel 9 are set and must not show.
        {"1 bit x 4 planes, odd bytes per line",
         {.encoding = 0, .xmax = 9, .bytes_per_line = 3},
         {0xFF, 0xFF, 0xFF, 0x00, 0x40, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x3F, 0xFF},
         {9, 1, 1, 1, 1, 1, 1, 1, 1, 3}},
        {"1 bit x 1 plane, width 5",
         {.planes = 1, .xmax = 4, .ymax = 1, .palette = palette_of({{0, 0, 0}, WHITE})},
         {0x8F, 0x57},
         {15, 0, 0, 0, 15, 0, 15, 0, 15, 0}},
        {"4 bits x 1 plane, width 3 in 3 bytes",
         {.bits = 4, .planes = 1, .xmax = 2, .ymax = 1, .bytes_per_line = 3},
         {0x12, 0x3F, 0x77, 0x45, 0x6F, 0x77},
         {1, 2, 3, 4, 5, 6}},
        {"8 bits x 1 plane, width 3 in 5 bytes",
         {.bits = 8, .planes = 1, .xmax = 2, .ymax = 1, .bytes_per_line = 5},
         Bytes{1, 2, 3, 9, 9, 3, 2, 1, 9, 9} +
             vga_palette(
                 {{1, WHITE}, {2, DEFAULT_PALETTE[4]}, {3, DEFAULT_PALETTE[2]}, {9, WHITE}}),
         {15, 4, 2, 2, 4, 15}},
    };
    for (const DecodeCase& c : cases) {
        expect_decodes(c);
    }
}

// The data is read 64 KiB at a time: a run whose count byte ends one piece has its value in the
// next.
TEST(ImagePcxDecode, ARunSplitBetweenTwoPiecesOfTheReadIsWhole) {
    // 500 x 263 pixels at two per byte need 250 * 263 = 65750 decoded bytes, slightly more than
    // one 64 KiB piece, and the picture still fits on the page unclipped.
    const PcxForm form = {.bits = 4, .planes = 1, .xmax = 499, .ymax = 262, .bytes_per_line = 250};
    const size_t first_piece = 64 * 1024;
    // 65535 literal bytes leave room for exactly one more in the first piece, which the count byte
    // takes. 0x12, 0x34 and 0x56 are below 0xC0, so they stand for themselves as literals.
    Bytes data(first_piece - 1, 0x12);
    data.push_back(0xC3);  // the last byte of the first piece
    data.push_back(0x34);
    Bytes decoded(first_piece - 1, 0x12);
    decoded.insert(decoded.end(), 3, 0x34);
    // The last line starts at decoded byte 262 * 250 = 65500, so the three run bytes are its bytes
    // 35 to 37. The loop then completes that line in both the stored and the expected data.
    while (decoded.size() < 250u * 263u) {  // the run falls inside a line
        data.push_back(0x56);
        decoded.push_back(0x56);
    }
    Bytes pixels;
    // Each decoded byte holds two pixels with the left one in the high nibble: 0x34 gives 3, then
    // 4.
    for (uint8_t byte : decoded) {
        pixels.push_back(byte >> 4);
        pixels.push_back(byte & 15);
    }
    expect_decodes({"a run across the pieces", form, data, pixels});

    // The same, with the data ending a few bytes after the run, inside its line.
    data.resize(first_piece + 1 + 5);
    // Five literals remain after the run, so 65543 bytes can be decoded where 65750 are needed.
    // The shortage has to be noticed in the second piece too.
    PcxPicture picture;
    EXPECT_EQ(decode(pcx_file(form, data), picture), PcxStatus::cut_short);
}

TEST(ImagePcxDecode, RunsFollowTheDataAcrossLineEnds) {
    // Three lines of one byte each, so a run of two or more must cross a line end. Bits 0 and 1
    // come out as colours 0 and 1 because the header holds the default palette.
    const PcxForm three_lines = {.planes = 1, .ymax = 2};
    // In the second case C9 01 offers nine bytes where two are left; the other seven are dropped
    // and the result is still ok. In the third, the value byte after C0 is consumed without
    // output, so FF and 80 do not appear in the picture.
    const DecodeCase cases[] = {
        {"a run crossing a line end goes on in the next line",
         three_lines,
         {0xC2, 0xF0, 0x0F},
         {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"a run past the last line is cut at the picture's end",
         three_lines,
         {0xC1, 0x80, 0xC9, 0x01},
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a run of zero writes nothing",
         three_lines,
         {0xC0, 0xFF, 0x01, 0xC0, 0x80, 0x02, 0x03},
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    };
    for (const DecodeCase& c : cases) {
        expect_decodes(c);
    }
}

TEST(ImagePcxDecode, ColoursComeFromTheFilesPaletteAsTheNearestDefaultColour) {
    // Entry i holds default colour 15 - i, so the indices 0 to 15 must come out as 15 down to 0
    // once they are mapped through the file's palette.
    std::array<PaletteColor, 16> reversed;
    for (size_t i = 0; i < 16; ++i) {
        reversed[i] = DEFAULT_PALETTE[15 - i];
    }
    const PcxForm sixteen = {.bits = 4, .planes = 1, .xmax = 15, .bytes_per_line = 8};
    const Bytes all_indices = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xC1, 0xCD, 0xC1, 0xEF};
    PcxForm in_reverse = sixteen;
    in_reverse.palette = reversed;
    // Keeps the reversed palette and changes just the version, so the plain order 0 to 15 can come
    // out only if the header palette is left unread.
    PcxForm version_3 = in_reverse;
    version_3.version = 3;
    // Two entries are ties: 0x000055 is 0x55 away from both black and blue, and the expected
    // result is the lower index, 0. A search that let a later equal match win would give 1.
    PcxForm near_colours = sixteen;
    near_colours.palette = palette_of({
        {0x00, 0x00, 0x55},  // as near black as blue: the lower index
        {0x00, 0xAA, 0x55},  // as near green as cyan
        {0x50, 0x58, 0x50},  // dark grey
        {0xFF, 0xFF, 0x80},  // yellow
        {0xFE, 0xFE, 0xFE},  // white
    });

    const DecodeCase cases[] = {
        {"a palette in another order",
         in_reverse,
         all_indices,
         {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"version 3 ignores the header palette", version_3, all_indices, COLORS_0_TO_15},
        {"colours between the defaults",
         near_colours,
         all_indices,
         {0, 2, 8, 14, 15, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const DecodeCase& c : cases) {
        expect_decodes(c);
    }
}

TEST(ImagePcxDecode, BadInputIsRefusedWithItsReason) {
    // A 4 x 1 picture that four data bytes satisfy. The 800 bytes used with it below leave the
    // palette as the sole reason for refusal.
    const PcxForm eight_bit = {.bits = 8, .planes = 1, .xmax = 3, .bytes_per_line = 4};
    struct BadCase {
        const char* what;
        Bytes file;
        PcxStatus status;
    };
    // Applies one change to the default form and adds the four data bytes that form needs, so the
    // status tells about that change alone.
    auto with = [](auto change) {
        PcxForm form;
        change(form);
        return pcx_file(form, {0x00, 0x00, 0x00, 0x00});
    };
    const Bytes base = with([](PcxForm&) {});
    PcxPicture base_picture;
    // If the unchanged fixture failed to decode, the refusals below would prove nothing, so the
    // test stops here in that case.
    ASSERT_EQ(decode(base, base_picture), PcxStatus::ok) << "each case changes one thing of this";
    Bytes not_pcx = base;
    not_pcx[0] = 0x0B;
    const BadCase cases[] = {
        {"header cut short", cut(pcx_file({}, {}), 127), PcxStatus::bad_header},
        {"first byte not 0x0A", not_pcx, PcxStatus::bad_header},
        {"version 6", with([](PcxForm& f) { f.version = 6; }), PcxStatus::bad_header},
        {"encoding 2", with([](PcxForm& f) { f.encoding = 2; }), PcxStatus::bad_header},
        {"2 bits x 2 planes", with([](PcxForm& f) {
             // Two bits per pixel are accepted with one plane, and two planes with one bit; it is
             // this pairing that has to be refused.
             f.bits = 2;
             f.planes = 2;
         }),
         PcxStatus::bad_form},
        {"1 bit x 5 planes", with([](PcxForm& f) { f.planes = 5; }), PcxStatus::bad_form},
        {"8 bits x 4 planes", with([](PcxForm& f) {
             f.bits = 8;
             f.planes = 4;
         }),
         PcxStatus::bad_form},
        {"zero planes", with([](PcxForm& f) { f.planes = 0; }), PcxStatus::bad_form},
        {"xmax below xmin", with([](PcxForm& f) { f.xmin = 8; }), PcxStatus::bad_size},
        {"ymax below ymin", with([](PcxForm& f) { f.ymin = 1; }), PcxStatus::bad_size},
        {"65536 x 65536, the most a header can give", with([](PcxForm& f) {
             // Read as signed, the corners span 32767 - (-32768) + 1 = 65536 pixels. The 8192
             // bytes per line are just enough for that width at one bit per pixel, so the line
             // length cannot be what is refused.
             f.xmin = 0x8000;  // -32768
             f.ymin = 0x8000;
             f.xmax = 32767;
             f.ymax = 32767;
             f.bytes_per_line = 8192;
         }),
         PcxStatus::too_large},
        {"planes narrower than the width", with([](PcxForm& f) {
             // Nine pixels at one bit need two bytes per plane line, one more than the header
             // gives.
             f.xmax = 8;
             f.bytes_per_line = 1;
         }),
         PcxStatus::bad_size},
        {"nibbles narrower than the width", with([](PcxForm& f) {
             // Three pixels at four bits need two bytes, while the form keeps its default of one.
             f.bits = 4;
             f.planes = 1;
             f.xmax = 2;
         }),
         PcxStatus::bad_size},
        {"zero bytes per line", with([](PcxForm& f) { f.bytes_per_line = 0; }),
         PcxStatus::bad_size},
        // Run data gives at most 63 bytes for two; this could not fill a 64 MB picture.
        {"8192 x 8192 claimed by a 256-byte file",
         pcx_file({.bits = 4, .planes = 1, .xmax = 8191, .ymax = 8191, .bytes_per_line = 4096},
                  Bytes(128, 0xFF)),
         PcxStatus::too_large},
        {"data ends before the last line", pcx_file({.planes = 1, .ymax = 1}, {0x01}),
         PcxStatus::cut_short},
        {"data ends inside a line", pcx_file({.xmax = 15, .bytes_per_line = 2}, {1, 2, 3, 4, 5}),
         PcxStatus::cut_short},
        {"a run without its value byte", pcx_file({.planes = 1}, {0xC1}), PcxStatus::cut_short},
        {"raw data ends early", pcx_file({.encoding = 0, .planes = 1, .ymax = 1}, {0xFF}),
         PcxStatus::cut_short},
        {"8-bit without a palette", pcx_file(eight_bit, Bytes(800, 0x00)), PcxStatus::bad_palette},
        {"8-bit with its palette cut short",
         pcx_file(eight_bit, Bytes(800, 0x00) + cut(vga_palette({}), 300)), PcxStatus::bad_palette},
        {"8-bit too short for any palette", pcx_file(eight_bit, {1, 2, 3, 4, 0x0C}),
         PcxStatus::bad_palette},
        // The palette is not part of the picture data, even where the data runs short.
        {"8-bit data running into its palette",
         pcx_file({.bits = 8, .planes = 1, .xmax = 3, .ymax = 1, .bytes_per_line = 4},
                  Bytes{1, 2, 3, 4} + vga_palette({})),
         PcxStatus::cut_short},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        PcxPicture picture;
        // A marker value: a refused file must leave the caller's picture as it was, at least in
        // its width.
        picture.width = 77;
        EXPECT_EQ(decode(c.file, picture), c.status);
        EXPECT_EQ(picture.width, 77u);
    }
}

// Record data of a 4 x 2 picture of colours 1 to 8 at (x, y).
Bytes small_picture(uint16_t x, uint16_t y) {
    const PcxForm form = {.bits = 4,
                          .planes = 1,
                          .xmin = x,
                          .ymin = y,
                          .xmax = static_cast<uint16_t>(x + 3),
                          .ymax = static_cast<uint16_t>(y + 1),
                          .bytes_per_line = 2};
    return pcx_file(form, {0x12, 0x34, 0x56, 0x78});
}

// One library record: the name as given (up to 14 bytes, NUL-padded), the type, the data length
// (the data's own unless told) and the data.
Bytes record(std::string_view name, uint8_t type, const Bytes& data, int64_t length = -1) {
    Bytes header(128, 0);
    // The copy stops after 14 bytes because byte 14 is the type. A name of exactly 14 characters
    // thus has no NUL behind it.
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 14), header.begin());
    header[14] = type;
    const uint32_t stored =
        length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length);
    // The length is stored low byte first in bytes 16 to 19: 132 becomes 84 00 00 00.
    for (int i = 0; i < 4; ++i) {
        header[16 + i] = static_cast<uint8_t>(stored >> (8 * i));
    }
    return header + data;
}

bool page_blank(int page) {
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            if (page_pixel(page, x, y) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Gives each test a headless backend in 16-colour mode and a folder of its own. The backend is a
// member, so it outlives the period in which it is installed.
class ImageLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        install_backend(&backend_);
        gfx_set_mode(GFX_MODE_EGA_16);
        // Drawing goes to page 1, which lets a test tell drawing on the active page from drawing
        // on page 0.
        gfx_set_active_page(1);
        // The process id and the test's name keep test processes that run side by side from
        // sharing a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vorka_image_test_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override {
        // Handles are dropped before their files are deleted, and the mode is changed while the
        // backend is still installed.
        image_library_reset();
        gfx_set_mode(GFX_MODE_TEXT);
        install_backend(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // Uses the same path on each call and replaces what was there. The stream closes on return, so
    // the file is complete on disk before the caller opens it.
    std::string write_library(const std::vector<Bytes>& records) {
        const std::string path = (folder_ / "vorka.img").string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const Bytes& r : records) {
            out.write(reinterpret_cast<const char*>(r.data()),
                      static_cast<std::streamsize>(r.size()));
        }
        return path;
    }

    // The temporary path string lives until the end of the full expression, so the pointer stays
    // valid during the call to img_open.
    int16_t open_library(const std::vector<Bytes>& records) {
        return img_open(write_library(records).c_str());
    }

    HeadlessBackend backend_;
    std::filesystem::path folder_;
};

TEST_F(ImageLibrary, FindsTheRecordByItsFoldedNameSkippingOthersByLength) {
    // The first record's data looks like a header of the wanted name; only its length tells.
    const Bytes decoy = record("VORKA.PCX", 2, {}) + Bytes{1, 2, 3, 4, 5};
    // The first record's data is 128 + 5 = 133 bytes, so the real record starts at 261. A walk
    // that stepped by headers alone would stop at 128 on the inner header, whose type is 2, and
    // the lookup would give -3 instead of 0.
    const int16_t handle = open_library(
        {record("DECOY.PCX", 1, decoy), record("VORKA.PCX", 1, small_picture(10, 20))});
    ASSERT_GT(handle, 0);

    EXPECT_EQ(img_show_pcx("decoy.pcx", 0, handle), -3);
    EXPECT_EQ(img_show_pcx("Vorka.pcx", 0, handle), 0);

    // Pixel 6, for example, is at (12, 21) and must be colour 7. The three checks after the loop
    // look just outside the left, right and bottom edges.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(page_pixel(1, 10 + i % 4, 20 + i / 4), i + 1) << "pixel " << i;
    }
    EXPECT_EQ(page_pixel(1, 9, 20), 0);
    EXPECT_EQ(page_pixel(1, 14, 21), 0);
    EXPECT_EQ(page_pixel(1, 10, 22), 0);
    EXPECT_TRUE(page_blank(0)) << "only the active page is drawn on";
}

TEST_F(ImageLibrary, LookupResults) {
    const Bytes picture = small_picture(0, 0);
    Bytes broken = picture;
    broken[0] = 0x0B;
    const Bytes wanted = record("VORKA.PCX", 1, picture);
    struct LookupCase {
        const char* what;
        std::vector<Bytes> records;
        const char* name;
        int16_t result;
    };
    // The results tell two failures apart: -2 when no record matches the name, -3 when one matches
    // but cannot be shown because of its type, length or data. An empty file still opens, and its
    // lookup gives -2.
    const LookupCase cases[] = {
        {"name with other characters", {record("A-1_2.PCX", 1, picture)}, "a-1_2.pcx", 0},
        {"not found", {record("TITLE.PCX", 1, picture)}, "vorka.pcx", -2},
        {"empty library", {}, "vorka.pcx", -2},
        {"last header cut short",
         {record("TITLE.PCX", 1, picture), cut(wanted, 127)},
         "vorka.pcx",
         -2},
        {"zero-length record skipped", {record("EMPTY", 1, {}), wanted}, "vorka.pcx", 0},
        {"zero-length record found", {record("EMPTY", 1, {}), wanted}, "empty", -3},
        {"another type", {record("VORKA.PCX", 2, picture)}, "vorka.pcx", -3},
        {"not a PCX picture", {record("VORKA.PCX", 1, broken)}, "vorka.pcx", -3},
        {"skipped length past the end",
         {record("TITLE.PCX", 1, picture, 1000000), wanted},
         "vorka.pcx",
         -2},
        // 128 + 0xFFFFFF80 is 0 in 32 bits: the walk would be back at the first record.
        {"skipped length wrapping the offset",
         {record("TITLE.PCX", 1, picture, 0xFFFFFF80), wanted},
         "vorka.pcx",
         -2},
        {"found length past the end",
         {record("VORKA.PCX", 1, picture, static_cast<int64_t>(picture.size()) + 1)},
         "vorka.pcx",
         -3},
        {"found length far past the end",
         {record("VORKA.PCX", 1, picture, 0xFFFFFFFF)},
         "vorka.pcx",
         -3},
        {"stored name longer than wanted", {record("VORKA.PCX2", 1, picture)}, "vorka.pcx", -2},
        {"14-byte stored name without NUL",
         {record("ABCDEFGHIJKLMN", 1, picture)},
         "abcdefghijklmn",
         -2},
        // Byte 14 is the type (1): a name compared past its 14 bytes would match this one.
        {"name reaching into the type byte",
         {record("ABCDEFGHIJKLMN", 1, picture)},
         "abcdefghijklmn\x01",
         -2},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case drew, since the page outlasts the loop's steps.
        gfx_erase();
        const int16_t handle = open_library(c.records);
        ASSERT_GT(handle, 0);
        EXPECT_EQ(img_show_pcx(c.name, 0, handle), c.result);
        // Ties the result to the page: a refusal must leave it blank, and a success must leave
        // something on it.
        EXPECT_EQ(page_blank(1), c.result != 0);
        // Drops the handle before the next case writes its library over the same path.
        image_library_reset();
    }
}

TEST_F(ImageLibrary, AFaultFoundInTheLastLineDrawsNothing) {
    // Three lines are claimed and two are given. Both given lines would show white pixels, so a
    // blank page proves that decoding finishes before drawing begins.
    const PcxForm form = {.planes = 1, .xmax = 7, .ymax = 2, .palette = palette_of({{}, WHITE})};
    const int16_t handle = open_library({record("VORKA.PCX", 1, pcx_file(form, {0xAA, 0xAA}))});
    EXPECT_EQ(img_show_pcx("VORKA.PCX", 0, handle), -3);
    EXPECT_TRUE(page_blank(1));
}

TEST_F(ImageLibrary, PicturesAreClippedToThePage) {
    // 8 x 5 at (636, 347): only a 4 x 3 corner is on the page. Colour 1 + (x + y) % 15.
    Bytes data;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; x += 2) {
            // The colours run from 1 to 15, so a missing pixel shows as 0. At the top left the
            // byte is 1 << 4 | 2 = 0x12.
            data.push_back(static_cast<uint8_t>((1 + (x + y) % 15) << 4 | (1 + (x + 1 + y) % 15)));
        }
    }
    // Raw encoding is needed because the pattern produces bytes of 0xC0 and above, which
    // run-length data would read as counts.
    const PcxForm corner = {.encoding = 0,
                            .bits = 4,
                            .planes = 1,
                            .xmin = 636,
                            .ymin = 347,
                            .xmax = 643,
                            .ymax = 351,
                            .bytes_per_line = 4};
    // Columns 700 to 707 lie past the page, so showing this picture must succeed and draw nothing.
    const PcxForm beyond = {.planes = 1, .xmin = 700, .xmax = 707};
    const int16_t handle = open_library({record("CORNER.PCX", 1, pcx_file(corner, data)),
                                         record("BEYOND.PCX", 1, pcx_file(beyond, {0xC1, 0xFF}))});

    EXPECT_EQ(img_show_pcx("beyond.pcx", 0, handle), 0);
    EXPECT_TRUE(page_blank(1));

    EXPECT_EQ(img_show_pcx("corner.pcx", 0, handle), 0);
    // Columns 636 to 639 and rows 347 to 349 are checked against the pattern's own origin, which
    // shows that clipping on the right and bottom does not shift what remains.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(page_pixel(1, 636 + x, 347 + y), 1 + (x + y) % 15) << x << "," << y;
        }
    }
    EXPECT_EQ(page_pixel(1, 635, 349), 0);
    EXPECT_EQ(page_pixel(1, 639, 346), 0);
    EXPECT_EQ(page_pixel(1, 0, 0), 0) << "nothing wraps round to the next row";
}

TEST_F(ImageLibrary, AWholePagePictureFillsThePage) {
    // Line y in colour y % 16: each plane line is 80 bytes of 0x00 or 0xFF, as runs of 63 and 17.
    Bytes data;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int p = 0; p < 4; ++p) {
            const uint8_t value = ((y % 16) >> p & 1) != 0 ? 0xFF : 0x00;
            // The first 0xFF is a count, not a pixel value: its low six bits give 63, the longest
            // run. 0xD1 gives 17, which completes the 80 bytes.
            data.insert(data.end(), {0xFF, value, 0xD1, value});
        }
    }
    const PcxForm page = {.xmax = GFX_WIDTH - 1, .ymax = GFX_HEIGHT - 1, .bytes_per_line = 80};
    const int16_t handle = open_library({record("PAGE.PCX", 1, pcx_file(page, data))});

    ASSERT_EQ(img_show_pcx("page.pcx", 0, handle), 0);
    // Wrong pixels are counted and checked once, so a broken decoder gives one message instead of
    // one per pixel of the page.
    int wrong = 0;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            wrong += page_pixel(1, x, y) != y % 16;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ImageLibrary, HandlesStayOpenUntilTheReset) {
    const std::string path = write_library({record("VORKA.PCX", 1, small_picture(0, 0))});
    // Zero is the result for a file that cannot be opened, which is why usable handles are tested
    // as greater than 0.
    EXPECT_EQ(img_open((folder_ / "missing.img").c_str()), 0);
    // Opening the same file twice must give two separate handles, and using the second must not
    // disturb the first.
    const int16_t first = img_open(path.c_str());
    const int16_t second = img_open(path.c_str());
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);

    EXPECT_EQ(img_show_pcx("vorka.pcx", 0, second), 0);
    EXPECT_EQ(img_show_pcx("vorka.pcx", 0, first), 0);
    // -1 is the answer for a handle that is not open: zero, a number not handed out here, and,
    // after the reset, one that used to work.
    EXPECT_EQ(img_show_pcx("vorka.pcx", 0, 0), -1);
    EXPECT_EQ(img_show_pcx("vorka.pcx", 0, 99), -1);

    image_library_reset();
    EXPECT_EQ(img_show_pcx("vorka.pcx", 0, first), -1);
}

}  // namespace
