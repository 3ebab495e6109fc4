// SPDX-License-Identifier: GPL-2.0-or-later
// window.conf on any bytes. A file that is read gives settings within what the options accept,
// and saving them writes a file that reads back as the same settings; a file that cannot be read
// is to be kept and is left byte for byte as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_session.h"
#include "platform/sdl/options.h"
#include "platform/sdl/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fresh_fuzz_kit();  // the work folder
    write_fuzz_file("window.conf", data, size);
    const std::string before = read_fuzz_file("window.conf");
    std::fflush(stderr);
    const LoadedSettings loaded = load_window_settings("window.conf");
    FUZZ_CHECK(read_fuzz_file("window.conf") == before);
    if (loaded.keep_file) {
        FUZZ_CHECK(loaded.settings == WindowSettings{});
        return 0;
    }
    if (const auto& window = loaded.settings.window_size) {
        FUZZ_CHECK(window->width >= SMALLEST_WINDOW.width && window->width <= LARGEST_WINDOW.width);
        FUZZ_CHECK(window->height >= SMALLEST_WINDOW.height &&
                   window->height <= LARGEST_WINDOW.height);
    }
    FUZZ_CHECK(save_window_settings("window.conf", loaded.settings));
    FUZZ_CHECK(read_fuzz_file("window.conf") == window_settings_text(loaded.settings));
    const LoadedSettings again = load_window_settings("window.conf");
    FUZZ_CHECK(!again.keep_file && again.settings == loaded.settings);
    return 0;
}
