// SPDX-License-Identifier: GPL-2.0-or-later
// PCX writing: a 128-byte header, then each scan line's four bit planes run-length encoded.
#include "tools/title/pcx_encode.h"

#include <algorithm>
#include <cstddef>

#include "platform/default_palette.h"

namespace {

constexpr size_t HEADER_SIZE = 128;
constexpr int PLANES = 4;
constexpr size_t MAX_RUN = 63;
constexpr uint8_t RUN_MARK = 0xC0;  // bytes with both top bits set are run counts

void put16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

std::vector<uint8_t> header(int width, int height, int bytes_per_line) {
    std::vector<uint8_t> out(HEADER_SIZE, 0);
    out[0] = 0x0A;  // ZSoft
    out[1] = 5;     // version 5
    out[2] = 1;     // run-length encoding
    out[3] = 1;     // bits per pixel in each plane
    put16(out, 4, 0);
    put16(out, 6, 0);
    put16(out, 8, width - 1);
    put16(out, 10, height - 1);
    put16(out, 12, width);  // resolution: that of the screen it was drawn for
    put16(out, 14, height);
    for (size_t i = 0; i < DEFAULT_PALETTE.size(); ++i) {
        out[16 + 3 * i] = DEFAULT_PALETTE[i].r;
        out[17 + 3 * i] = DEFAULT_PALETTE[i].g;
        out[18 + 3 * i] = DEFAULT_PALETTE[i].b;
    }
    out[65] = PLANES;
    put16(out, 66, bytes_per_line);
    put16(out, 68, 1);  // a colour palette
    return out;
}

// Runs stop at the end of each plane's bytes, so that readers that decode plane by plane and
// those that decode whole scan lines both get them right.
void encode_plane(const std::vector<uint8_t>& plane, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < plane.size();) {
        const uint8_t value = plane[i];
        size_t run = 1;
        while (i + run < plane.size() && run < MAX_RUN && plane[i + run] == value) {
            ++run;
        }
        if (run > 1 || (value & RUN_MARK) == RUN_MARK) {
            out.push_back(static_cast<uint8_t>(RUN_MARK | run));
        }
        out.push_back(value);
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> encode_pcx(std::span<const uint8_t> pixels, int width, int height) {
    const int bytes_per_line = (width + 15) / 16 * 2;  // always even
    std::vector<uint8_t> out = header(width, height, bytes_per_line);
    std::vector<uint8_t> plane(static_cast<size_t>(bytes_per_line));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width;
        for (int p = 0; p < PLANES; ++p) {
            std::fill(plane.begin(), plane.end(), 0);
            for (int x = 0; x < width; ++x) {
                if ((row[x] >> p & 1) != 0) {
                    plane[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
            encode_plane(plane, out);
        }
    }
    return out;
}
