// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a recording's link from each line of standard input with the native decoder and answers a
// line each: "ok SIZE CRC" (the text's size and CRC-32) or "error WHY". link_test.mjs sets the
// page's decoder against it.
#include <zlib.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "recording/recording_link.h"

int main() {
    for (std::string link; std::getline(std::cin, link);) {
        std::string text;
        std::string why;
        if (read_recording_link(link, text, why)) {
            std::printf("ok %zu %08lx\n", text.size(),
                        crc32(0L, reinterpret_cast<const Bytef*>(text.data()),
                              static_cast<uInt>(text.size())));
        } else {
            std::printf("error %s\n", why.c_str());
        }
    }
}
