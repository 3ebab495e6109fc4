// Writes a page as a 640 x 350 PNG in the default palette.
#pragma once

#include <string>

// False when the file cannot be written.
bool write_page_png(int page, const std::string& path);
