// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/scores_fixture.h"

#include <fstream>
#include <iterator>

#include "platform/keyboard_ring.h"
#include "platform/kit_state/font_8x14.h"
#include "platform/screen_pages.h"

// Builds the expected bytes of a score file, reads and writes the real one, and compares screen
// cells with the font pixel by pixel. Records are joined from fields of exactly 11 bytes, so text
// is cut after ten characters as well as padded. The fixture switches to the game's screen mode
// and schedules keys ahead of the call that waits for them.
std::string text_field(std::string_view text) {
    std::string field(text);
    field.resize(10, ' ');
    field.push_back('\0');
    return field;
}

std::string record(const std::string& name, int32_t score, const std::string& date) {
    EXPECT_EQ(name.size(), 11u);
    EXPECT_EQ(date.size(), 11u);
    std::string bytes = name;
    const auto value = static_cast<uint32_t>(score);
    // Low byte first: 5000 is 0x1388 and becomes 88 13 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes + date;
}

std::string default_file_bytes() {
    const int32_t scores[10] = {1000000000, 100000000, 10000000, 1000000, 100000,
                                10000,      1000,      100,      10,      1};
    std::string bytes;
    for (int32_t score : scores) {
        bytes += record(text_field(".........."), score, text_field("  -  -    "));
    }
    return bytes;
}

std::string read_bytes(const char* path) {
    // A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& bytes, const char* path) {
    // Opening truncates, so nothing of a longer earlier file remains.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool cell_shows(int page, int row, int col, char ch, int color, int background) {
    // Through uint8_t, because a negative char would index before the font.
    const auto& glyph = font_8x14[static_cast<uint8_t>(ch)];
    for (int y = 0; y < GFX_CHAR_HEIGHT; ++y) {
        for (int x = 0; x < GFX_CHAR_WIDTH; ++x) {
            // Bit 0x80 is the leftmost pixel of a glyph row.
            const bool set = (glyph[y] & (0x80 >> x)) != 0;
            const int pixel = page_pixel(page, 8 * col + x, 14 * row + y);
            if (pixel != (set ? color : background)) {
                return false;
            }
        }
    }
    return true;
}

bool line_shows(int page, int row, int col, std::string_view text, int color, int background) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!cell_shows(page, row, col + static_cast<int>(i), text[i], color, background)) {
            return false;
        }
    }
    return true;
}

int cell_pixels(int page, int row, int col, int color) {
    int count = 0;
    for (int y = 0; y < GFX_CHAR_HEIGHT; ++y) {
        for (int x = 0; x < GFX_CHAR_WIDTH; ++x) {
            count += page_pixel(page, 8 * col + x, 14 * row + y) == color;
        }
    }
    return count;
}

void ScoresTest::SetUp() {
    KitTest::SetUp();
    enter_game_mode();
}

void ScoresTest::type_later(const TypedKeys& keys) {
    // The keys are captured by value, since the callback runs after this function has returned.
    headless.schedule(headless.now_us() + 30000000, [keys] {
        for (const auto& [character, scan] : keys) {
            keyboard_ring_push(character, scan);
        }
    });
}
