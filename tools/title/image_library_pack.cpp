// SPDX-License-Identifier: GPL-2.0-or-later
// The record header: bytes 0-13 the name, NUL-terminated and zero-filled; byte 14 the type;
// bytes 16-19 the data length, little-endian; the rest zero.
#include "tools/title/image_library_pack.h"

#include <cstddef>
#include <stdexcept>

namespace {

// Builds the library in one growing vector: each record appends a zeroed header, fills its fields
// in place, then appends its data. No count or end mark is written, so an empty list gives no
// bytes.
constexpr size_t HEADER_SIZE = 128;
constexpr size_t NAME_SIZE = 14;
constexpr size_t TYPE_AT = 14;
constexpr size_t LENGTH_AT = 16;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::vector<uint8_t> pack_image_library(const std::vector<ImageRecord>& records) {
    std::vector<uint8_t> out;
    for (const ImageRecord& record : records) {
        // A 13-character name passes and a 14-character one throws, which leaves byte 13 as the
        // NUL.
        if (record.name.size() >= NAME_SIZE) {
            throw std::invalid_argument("image name too long: " + record.name);
        }
        const size_t start = out.size();
        // The zero fill supplies the name's padding and the unused header bytes.
        out.resize(start + HEADER_SIZE, 0);
        for (size_t i = 0; i < record.name.size(); ++i) {
            out[start + i] = static_cast<uint8_t>(upper(record.name[i]));
        }
        out[start + TYPE_AT] = record.type;
        const auto length = static_cast<uint32_t>(record.data.size());
        for (size_t i = 0; i < 4; ++i) {
            // Low byte first: a length of 300 (0x12C) is stored as 2C 01 00 00.
            out[start + LENGTH_AT + i] = static_cast<uint8_t>(length >> (8 * i) & 0xFF);
        }
        out.insert(out.end(), record.data.begin(), record.data.end());
    }
    return out;
}
