// SPDX-License-Identifier: GPL-2.0-or-later
// Writing an image library: a run of records, each a 128-byte header followed by its data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t IMAGE_TYPE_PCX = 1;

struct ImageRecord {
    std::string name;  // at most 13 characters; stored in upper case
    uint8_t type;
    std::vector<uint8_t> data;
};

// The library's bytes, the records in the order given. Throws std::invalid_argument for a name
// that does not fit its 13 characters.
std::vector<uint8_t> pack_image_library(const std::vector<ImageRecord>& records);
