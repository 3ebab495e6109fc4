// A page as a 640 x 350 PNG in the default palette.
#pragma once

#include <string>

// The PNG file's bytes into bytes (which lives outside libpng's jumps); false when libpng fails.
bool page_png(int page, std::string& bytes);
