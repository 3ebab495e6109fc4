// Decoding of a PCX file held in memory into colour indices of the default palette.
//
// Accepted: versions 0 to 5, raw or run-length data, and the forms 1 bit x 4 planes, 4 bits x
// 1 plane, 1 bit x 1 plane and 8 bits x 1 plane. Each pixel takes its colour from the file's own
// palette and becomes the nearest of the 16 default colours, since the screen's palette is fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PcxPicture {
    uint16_t x0 = 0;  // the header's xmin and ymin: where the picture is drawn
    uint16_t y0 = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height colour indices 0-15, row by row
};

enum class PcxStatus : uint8_t {
    ok,
    bad_header,   // too short, not a PCX file, or a version or encoding we do not know
    bad_form,     // a bits-per-pixel and planes combination we do not draw
    bad_size,     // xmax below xmin, ymax below ymin, or scan lines too short for the width
    too_large,    // more pixels than can sensibly be held
    cut_short,    // the data ends before the last scan line is complete
    bad_palette,  // an 8-bit picture without its 256-colour palette at the end
};

// Decodes size bytes at data. On ok, picture holds the result; otherwise it is left as it was.
PcxStatus pcx_decode(const uint8_t* data, size_t size, PcxPicture& picture);
