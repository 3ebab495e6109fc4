// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding of a PCX file into colour indices of the default palette, for the part of the picture
// that falls on a 640 x 350 page.
//
// Accepted: versions 0 to 5, raw or run-length data, and the forms 1 bit x 1 to 4 planes, 2 bits x
// 1 plane, 4 bits x 1 plane, 8 bits x 1 plane and 8 bits x 3 planes (red, green, blue). The
// screen's palette is fixed, so each pixel takes its colour from the file and becomes the nearest
// of the 16 default colours: from the header's palette (the default one for version 3), the 256
// colours at the end of an 8-bit file, or its own red, green and blue. 1 bit x 1 plane without a
// palette (version 3, or a palette left blank) is black and white.
//
// The file is read as it is decoded and never held whole: memory stays within a page of pixels and
// a few scan lines, whatever size the file or its header claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The part of a decoded picture that lies on the page, at its place there.
struct PcxPicture {
    uint16_t x0 = 0;  // page position of pixels[0]
    uint16_t y0 = 0;
    uint32_t width = 0;  // 0 (or height 0) when no pixel falls on the page
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height colour indices 0-15, row by row
};

enum class PcxStatus : uint8_t {
    ok,
    bad_header,   // too short, not a PCX file, or a version or encoding we do not know
    bad_form,     // a bits-per-pixel and planes combination we do not draw
    bad_size,     // xmax below xmin, ymax below ymin, or scan lines too short for the width
    too_large,    // more scan-line bytes than the run-length data could ever give
    cut_short,    // the data ends before the last scan line is complete
    bad_palette,  // an 8-bit picture without its 256-colour palette at the end
    read_failed,  // the bytes could not be read
};

// The bytes of one PCX file, read on demand.
class PcxSource {
  public:
    virtual ~PcxSource() = default;
    virtual uint64_t size() const = 0;
    // Copies n bytes from offset on into out; false when they cannot all be read.
    virtual bool read(uint64_t offset, uint8_t* out, size_t n) = 0;
};

// Decodes the file. On ok, picture holds the result; otherwise it is left as it was.
PcxStatus pcx_decode(PcxSource& source, PcxPicture& picture);
// The same for a file held in memory.
PcxStatus pcx_decode(const uint8_t* data, size_t size, PcxPicture& picture);
