// SPDX-License-Identifier: GPL-2.0-or-later
// The title picture shown at start-up: the name over the pit seen from above, with a few frozen
// cubes on its floor.
#pragma once

#include <cstdint>
#include <vector>

constexpr int TITLE_WIDTH = 640;
constexpr int TITLE_HEIGHT = 350;

// TITLE_WIDTH x TITLE_HEIGHT colour indices 0-15 of the default palette, row by row. The same
// picture on every run.
std::vector<uint8_t> render_title_picture();
