// SPDX-License-Identifier: GPL-2.0-or-later
// A page as a 640 x 350 PNG in the default palette.
#pragma once

#include <string>

// The PNG file's bytes into bytes (which lives outside libpng's jumps); false when libpng fails.
bool page_png(int page, std::string& bytes);

// The page's PNG written as the file at path, as a test keeps a picture it made; false when it
// cannot be. (A script's own snap lines write through the output folder instead.)
bool write_page_png(int page, const std::string& path);
