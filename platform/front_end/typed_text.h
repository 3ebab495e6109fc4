// SPDX-License-Identifier: GPL-2.0-or-later
// Typed text as the PC's keyboard gives it: characters of code page 437.
#pragma once

#include <cstdint>
#include <vector>

// The code page 437 characters of UTF-8 text, in order; characters it does not hold, control
// characters and broken sequences are left out.
std::vector<uint8_t> cp437_from_utf8(const char* text);
