// SPDX-License-Identifier: GPL-2.0-or-later
// The image library: a file of named records, of which type 1 holds a PCX picture.
#pragma once

#include <cstdint>

// Opens the library read-only; returns its handle, or 0 when it cannot be opened.
int16_t img_open(const char* name);
// Draws the picture of that name from the library at the place its own header gives, onto the
// active page. 0 when drawn; -1 when the seek fails, -2 when the name is not found, -3 for a
// record of another type or a bad picture.
int16_t img_show_pcx(const char* name, uint16_t flags, int16_t handle);
