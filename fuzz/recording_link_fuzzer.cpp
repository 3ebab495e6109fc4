// SPDX-License-Identifier: GPL-2.0-or-later
// A recording's link to the page, of any text: it reads either a text of at most the bound whose
// CRC-32 is the one the link names, or nothing with a reason. Inputs that begin with an odd byte
// get the link's heading, so that the fuzzer reaches the inflater at once.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_session.h"
#include "recording/recording_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string link(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1) != 0) {
        link = "http://127.0.0.1/#replay=1." + link.substr(1);
    }
    std::string text;
    std::string why;
    if (!read_recording_link(link, text, why)) {
        FUZZ_CHECK(!why.empty() && text.empty());
        return 0;
    }
    FUZZ_CHECK(why.empty() && text.size() <= LINK_TEXT_MAX_BYTES);
    const size_t crc_at = link.rfind('.') - 8;
    const unsigned long crc = std::stoul(link.substr(crc_at, 8), nullptr, 16);
    FUZZ_CHECK(crc == crc32(0L, reinterpret_cast<const Bytef*>(text.data()),
                            static_cast<uInt>(text.size())));
    return 0;
}
