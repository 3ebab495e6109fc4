// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/default_palette.h"

namespace fs = std::filesystem;

namespace {

// Renders the visual page as 640 x 480 RGB in whole-number arithmetic and stores it as a PNG.
// save_screenshot leads the way: it forms the name from the local time, creates a file that did
// not exist, has the page converted and written through a stdio stream, and removes the file if
// writing or closing fails.
constexpr int DOUBLED_HEIGHT = GFX_HEIGHT * 2;  // the nearest-neighbour enlargement
static_assert(GFX_WIDTH == SCREENSHOT_WIDTH, "columns are shown one to one");

// Opens a new file of that name; -1 when it exists or cannot be made.
int create_new(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool write_png(std::FILE* file, const std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = SCREENSHOT_WIDTH;
    image.height = SCREENSHOT_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows follow each other without padding, as
    // shown_picture_rgb lays them out.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace

std::vector<uint8_t> shown_picture_rgb(const PagePixels& page) {
    std::vector<uint8_t> rgb(static_cast<size_t>(SCREENSHOT_WIDTH) * SCREENSHOT_HEIGHT * 3);
    // Linear filtering samples the doubled picture at the centre of each line shown: line j's
    // centre lies at (j + 1/2) * 700 / 480 - 1/2 doubled lines, in 960ths of a line here.
    constexpr int DENOMINATOR = 2 * SCREENSHOT_HEIGHT;
    for (int j = 0; j < SCREENSHOT_HEIGHT; ++j) {
        const int at = std::max(0, (2 * j + 1) * DOUBLED_HEIGHT - SCREENSHOT_HEIGHT);
        const int upper = std::min(at / DENOMINATOR, DOUBLED_HEIGHT - 1);
        const int lower = std::min(upper + 1, DOUBLED_HEIGHT - 1);
        const int weight = at % DENOMINATOR;  // of the lower line
        const uint8_t* upper_row = page[upper / 2];
        const uint8_t* lower_row = page[lower / 2];
        uint8_t* out = &rgb[static_cast<size_t>(j) * SCREENSHOT_WIDTH * 3];
        for (int x = 0; x < SCREENSHOT_WIDTH; ++x) {
            // The mask keeps the palette index from 0 to 15 whatever the page's byte holds.
            const PaletteColor& a = DEFAULT_PALETTE[upper_row[x] & 15];
            const PaletteColor& b = DEFAULT_PALETTE[lower_row[x] & 15];
            // Half the denominator is added to round to the nearest value. The two weights add up
            // to 960, so the result stays between the two colours.
            const auto mix = [weight](int from, int to) {
                return static_cast<uint8_t>(
                    (from * (DENOMINATOR - weight) + to * weight + DENOMINATOR / 2) / DENOMINATOR);
            };
            out[3 * x] = mix(a.r, b.r);
            out[3 * x + 1] = mix(a.g, b.g);
            out[3 * x + 2] = mix(a.b, b.b);
        }
    }
    return rgb;
}

std::string screenshot_file_name(const std::tm& local_time) {
    char name[64];
    std::strftime(name, sizeof name, "vorka-%Y-%m-%d-%H%M%S.png", &local_time);
    return name;
}

std::optional<fs::path> save_screenshot(const fs::path& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    const std::string name = screenshot_file_name(local);
    // The four characters of ".png" are cut off so that a number can go before them.
    const std::string stem = name.substr(0, name.size() - 4);

    std::error_code error;
    // The error is not looked at here: if the folder cannot be made, creating the file fails and
    // the message below gives the cause.
    fs::create_directories(folder, error);
    fs::path path = folder / name;
    int fd = create_new(path);
    // Only a name already taken is worth another number; other errors, such as a folder without
    // write permission, end the search at once.
    for (int n = 2; fd < 0 && errno == EEXIST && n < 1000; ++n) {
        path = folder / (stem + "-" + std::to_string(n) + ".png");
        fd = create_new(path);
    }
    if (fd < 0) {
        std::fprintf(stderr, "vorka: cannot save a screenshot in %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return std::nullopt;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    bool written =
        file != nullptr && write_png(file, shown_picture_rgb(page_pixels(visual_page())));
    if (file != nullptr) {
        // fclose stands first so that the stream is closed even after a failed write. It also
        // flushes, so a full disk may show only here, and it closes fd, which is closed by hand
        // only when fdopen failed.
        written = std::fclose(file) == 0 && written;
    } else {
        ::close(fd);
    }
    if (!written) {
        std::fprintf(stderr, "vorka: cannot write the screenshot %s\n", path.c_str());
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}
