// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots: the visual page as the window shows it at 640 x 480, saved as a PNG named by the
// date and time.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_pages.h"

constexpr int SCREENSHOT_WIDTH = 640;
constexpr int SCREENSHOT_HEIGHT = 480;

// The page at the 4:3 shape, scaled sharply as the window does: each line doubled with
// nearest-neighbour to 700 lines, then smoothed linearly down to 480. Red, green, blue, row by
// row; the same page gives the same bytes on every machine.
std::vector<uint8_t> shown_picture_rgb(const PagePixels& page);

// "vorka-YYYY-MM-DD-HHMMSS.png" for that local time.
std::string screenshot_file_name(const std::tm& local_time);

// Writes the visual page into the folder (made if missing) under the name for the time, with
// "-2", "-3", ... before ".png" when that name is taken. The file written, or empty with one line
// on standard error.
std::optional<std::filesystem::path> save_screenshot(const std::filesystem::path& folder,
                                                     std::time_t when);
