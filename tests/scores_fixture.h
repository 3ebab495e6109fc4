// SPDX-License-Identifier: GPL-2.0-or-later
// Score files built and read byte by byte, keys typed into the name entry, and the list's text
// cells read off the pages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc_keys.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/temp_folder.h"

// A text field of the file: text padded with blanks to ten characters, then a zero byte.
std::string text_field(std::string_view text);
// One 26-byte record from fields of 11 bytes each.
std::string record(const std::string& name, int32_t score, const std::string& date);
// The ten default records, 260 bytes.
std::string default_file_bytes();

std::string read_bytes(const char* path = "vorka.dat");
void write_bytes(const std::string& bytes, const char* path = "vorka.dat");

using TypedKeys = std::vector<PcKey>;

// The cell (row, col) of a page shows ch: its glyph pixels in color, all others in background.
bool cell_shows(int page, int row, int col, char ch, int color, int background = 0);
// The same for each character of text from column col on.
bool line_shows(int page, int row, int col, std::string_view text, int color, int background = 0);
// How many pixels of the cell (row, col) have the colour.
int cell_pixels(int page, int row, int col, int color);

// A fresh folder as the current directory and the screen in the game's two-page mode.
class ScoresTest : public KitTest {
  protected:
    void SetUp() override;

    // Types the keys 30 seconds of virtual time from now, when a name entry is waiting for them.
    void type_later(const TypedKeys& keys);

    TempFolder folder;
};
