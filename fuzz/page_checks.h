// SPDX-License-Identifier: GPL-2.0-or-later
// Checks of what the pages show. Built without the fuzzer's hooks and the sanitizers: a loop over
// every pixel would otherwise cost more than the code under test and tell the fuzzer nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pcx_decode.h"

// Every one of the count values is one of the 16 colours.
void check_colors(const uint8_t* pixels, size_t count);

// Every pixel of both pages is one of the 16 colours.
void check_pages_hold_colors();

// Page 1 shows the picture where its header places it, clipped to the page, and colour 0
// elsewhere.
void check_page_shows(const PcxPicture& picture);
