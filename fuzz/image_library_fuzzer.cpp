// SPDX-License-Identifier: GPL-2.0-or-later
// The image library and the PCX decoder on any bytes: taken as a PCX file, as a whole library,
// and as the one picture record of a library. Nothing is read or written outside its buffers,
// every pixel drawn is one of the 16 colours, and the library draws exactly what the decoder
// gives, clipped to the page.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_session.h"
#include "fuzz/page_checks.h"
#include "platform/kit.h"
#include "platform/pcx_decode.h"
#include "tools/title/image_library_pack.h"

namespace {

constexpr int16_t SHOW_DONE = 0;
constexpr int16_t SHOW_NOT_FOUND = -2;
constexpr int16_t SHOW_BAD_PICTURE = -3;

int16_t show_library(const std::vector<uint8_t>& library) {
    write_fuzz_file("vorka.img", library.data(), library.size());
    const int16_t handle = img_open("vorka.img");
    FUZZ_CHECK(handle != 0);
    const int16_t shown = img_show_pcx("vorka.pcx", 0, handle);
    check_pages_hold_colors();
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PcxPicture decoded;
    decoded.x0 = 0x5A5A;  // a refused input must leave the picture as it was
    const PcxStatus status = pcx_decode(data, size, decoded);
    if (status == PcxStatus::ok) {
        FUZZ_CHECK(decoded.x0 + decoded.width <= 640 && decoded.y0 + decoded.height <= 350);
        FUZZ_CHECK(decoded.pixels.size() == static_cast<size_t>(decoded.width) * decoded.height);
        check_colors(decoded.pixels.data(), decoded.pixels.size());
    } else {
        FUZZ_CHECK(decoded.x0 == 0x5A5A && decoded.pixels.empty());
    }

    fresh_fuzz_kit();
    const int16_t as_library = show_library(std::vector<uint8_t>(data, data + size));
    FUZZ_CHECK(as_library == SHOW_DONE || as_library == SHOW_NOT_FOUND ||
               as_library == SHOW_BAD_PICTURE);

    fresh_fuzz_kit();
    const int16_t as_record = show_library(pack_image_library(
        {{"VORKA.PCX", IMAGE_TYPE_PCX, std::vector<uint8_t>(data, data + size)}}));
    if (status == PcxStatus::ok) {
        FUZZ_CHECK(as_record == SHOW_DONE);
        check_page_shows(decoded);
    } else {
        FUZZ_CHECK(as_record == SHOW_BAD_PICTURE);
    }
    return 0;
}
