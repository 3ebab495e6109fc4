// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a 16-colour picture as a PCX file: version 5, run-length encoded, four bit planes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The PCX file of a width x height picture of colour indices 0-15 (row by row; pixels holds at
// least width x height of them), placed at (0, 0), with the default palette in its header.
std::vector<uint8_t> encode_pcx(std::span<const uint8_t> pixels, int width, int height);
