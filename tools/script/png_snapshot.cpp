// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/script/png_snapshot.h"

#include <png.h>

#include <cstdio>

#include "platform/default_palette.h"
#include "platform/screen_pages.h"

namespace {

// libpng calls this many times for one picture, each time with the next piece; the pointer is the
// string handed to png_set_write_fn.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but a null callback would make libpng fall back on its own flush,
// which takes the pointer for a FILE.
void no_flush(png_structp) {}

}  // namespace

bool page_png(int page, std::string& bytes) {
    bytes.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in any later libpng call jumps back to this setjmp, which then returns nonzero, so
    // this one branch frees both structures for all of them. It also serves a failed info
    // allocation, as a null info is accepted by the destroy call.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, append_bytes, no_flush);
    // At 8 bits with a palette each pixel is one byte holding a colour index, so the page's rows
    // can go to libpng as they are.
    png_set_IHDR(png, info, GFX_WIDTH, GFX_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = png_color{DEFAULT_PALETTE[i].r, DEFAULT_PALETTE[i].g, DEFAULT_PALETTE[i].b};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    const PagePixels& pixels = page_pixels(page);
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        png_write_row(png, pixels[y]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_page_png(int page, const std::string& path) {
    std::string bytes;
    if (!page_png(page, bytes)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // own failure, when buffered bytes cannot be stored, also makes the result false.
    return std::fclose(file) == 0 && written;
}
