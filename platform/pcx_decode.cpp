// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pcx_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/default_palette.h"
#include "platform/gfx.h"

namespace {

constexpr size_t HEADER_SIZE = 128;
constexpr size_t HEADER_PALETTE = 16;     // 16 RGB triples in the header
constexpr size_t VGA_PALETTE_SIZE = 769;  // 0x0C, then 256 RGB triples, at the end of the file
constexpr uint8_t VGA_PALETTE_MARK = 0x0C;
constexpr uint64_t MOST_BYTES_PER_RUN_BYTE = 32;  // a run of 63 from two bytes, rounded up
constexpr size_t READ_CHUNK_BYTES = 64 * 1024;

enum class Form { bit_planes, crumbs, nibbles, bytes, rgb };

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The window corners are signed: tools write a picture moved up or left as negative numbers.
int32_t le16_signed(const uint8_t* p) {
    return static_cast<int16_t>(le16(p));
}

// Port: the screen's palette is fixed, so each colour becomes the default one nearest to (r, g, b)
// by squared distance; ties go to the lower index.
uint8_t nearest_default_color(uint8_t r, uint8_t g, uint8_t b) {
    uint8_t best = 0;
    int best_distance = 0;
    for (size_t i = 0; i < DEFAULT_PALETTE.size(); ++i) {
        const int dr = r - DEFAULT_PALETTE[i].r;
        const int dg = g - DEFAULT_PALETTE[i].g;
        const int db = b - DEFAULT_PALETTE[i].b;
        const int distance = dr * dr + dg * dg + db * db;
        if (i == 0 || distance < best_distance) {
            best = static_cast<uint8_t>(i);
            best_distance = distance;
        }
    }
    return best;
}

// The default colour of each of the file's colour indices.
std::array<uint8_t, 256> color_map(const uint8_t* rgb, size_t count) {
    std::array<uint8_t, 256> map{};
    for (size_t i = 0; i < count; ++i) {
        map[i] = nearest_default_color(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    return map;
}

class MemorySource : public PcxSource {
  public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset > size_ || n > size_ - offset) {
            return false;
        }
        std::memcpy(out, data_ + offset, n);
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_;
};

// Port: reads the picture data a scan line at a time, a chunk of the source at a time as the lines
// need it, never the record whole. A run may go on past the end of one line into the next, as the
// usual writers and readers have it.
class LineReader {
  public:
    LineReader(PcxSource& source, uint64_t begin, uint64_t end, bool run_length)
        : source_(source), offset_(begin), end_(end), run_length_(run_length) {}

    // Fills line with n bytes; false when the data ends first or cannot be read.
    bool read(uint8_t* line, size_t n) {
        if (!run_length_) {
            size_t filled = 0;
            while (filled < n) {
                if (next_ == last_ && !refill()) {
                    return false;
                }
                const size_t count =
                    std::min<size_t>(static_cast<size_t>(last_ - next_), n - filled);
                std::memcpy(line + filled, next_, count);
                next_ += count;
                filled += count;
            }
            return true;
        }
        size_t filled = std::min<size_t>(run_left_, n);
        std::memset(line, run_value_, filled);
        run_left_ = static_cast<uint8_t>(run_left_ - filled);
        while (filled < n) {
            if (next_ == last_ && !refill()) {
                return false;
            }
            // Worked on in locals: the compiler must assume that stores to line change members.
            const uint8_t* next = next_;
            const uint8_t* last = last_;
            while (filled < n && next != last) {
                const uint8_t byte = *next++;
                if ((byte & 0xC0) != 0xC0) {
                    line[filled++] = byte;
                    continue;
                }
                if (next == last) {
                    next_ = next;
                    if (!refill()) {
                        return false;
                    }
                    next = next_;
                    last = last_;
                }
                const uint8_t run = byte & 0x3F;  // a run of 0 writes nothing
                const uint8_t value = *next++;
                const size_t count = std::min<size_t>(run, n - filled);
                std::memset(line + filled, value, count);
                filled += count;
                run_left_ = static_cast<uint8_t>(run - count);
                run_value_ = value;
            }
            next_ = next;
        }
        return true;
    }

    bool failed() const { return failed_; }

  private:
    // The next chunk of the data into the buffer; false at the data's end or when it cannot be
    // read.
    bool refill() {
        if (offset_ >= end_) {
            return false;
        }
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(end_ - offset_, READ_CHUNK_BYTES));
        if (!source_.read(offset_, buffer_.data(), count)) {
            failed_ = true;
            return false;
        }
        offset_ += count;
        next_ = buffer_.data();
        last_ = next_ + count;
        return true;
    }

    PcxSource& source_;
    uint64_t offset_;
    uint64_t end_;
    bool run_length_;
    bool failed_ = false;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(READ_CHUNK_BYTES);
    const uint8_t* next_ = nullptr;
    const uint8_t* last_ = nullptr;
    uint8_t run_left_ = 0;
    uint8_t run_value_ = 0;
};

// For each byte value, 8 bytes (in memory order) holding its bits, the top bit first.
constexpr std::array<uint64_t, 256> make_bit_spread() {
    std::array<uint64_t, 256> spread{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned k = 0; k < 8; ++k) {
            const unsigned lane = std::endian::native == std::endian::little ? k : 7 - k;
            spread[b] |= static_cast<uint64_t>((b >> (7 - k)) & 1) << (8 * lane);
        }
    }
    return spread;
}
constexpr std::array<uint64_t, 256> BIT_SPREAD = make_bit_spread();

// The colour indices of one scan line (all its planes, each bytes_per_line long), for every
// pixel the line's bytes hold, which is at least the width. Not for the red-green-blue form.
const uint8_t* line_indices(Form form, const uint8_t* line, uint32_t planes,
                            uint32_t bytes_per_line, uint8_t* scratch) {
    switch (form) {
        case Form::bit_planes:
            // Eight pixels at a time: plane p gives bit p of each.
            for (uint32_t i = 0; i < bytes_per_line; ++i) {
                uint64_t eight = 0;
                for (uint32_t p = 0; p < planes; ++p) {
                    eight |= BIT_SPREAD[line[p * bytes_per_line + i]] << p;
                }
                std::memcpy(scratch + 8 * static_cast<size_t>(i), &eight, sizeof eight);
            }
            return scratch;
        case Form::crumbs:
            for (uint32_t i = 0; i < bytes_per_line; ++i) {
                for (uint32_t k = 0; k < 4; ++k) {
                    scratch[4 * i + k] = (line[i] >> (6 - 2 * k)) & 3;
                }
            }
            return scratch;
        case Form::nibbles:
            for (uint32_t i = 0; i < bytes_per_line; ++i) {
                scratch[2 * i] = line[i] >> 4;
                scratch[2 * i + 1] = line[i] & 15;
            }
            return scratch;
        case Form::bytes:
        case Form::rgb:
            break;
    }
    return line;
}

// The red, green and blue planes of a line as default colours; a run of one colour is looked up
// once.
void rgb_line_colors(const uint8_t* line, uint32_t bytes_per_line, uint32_t first, uint32_t count,
                     uint8_t* row) {
    const uint8_t* red = line;
    const uint8_t* green = line + bytes_per_line;
    const uint8_t* blue = line + 2 * static_cast<size_t>(bytes_per_line);
    uint32_t last_rgb = 0xFFFFFFFF;
    uint8_t last_color = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t x = first + i;
        const uint32_t rgb = static_cast<uint32_t>(red[x]) << 16 | green[x] << 8 | blue[x];
        if (rgb != last_rgb) {
            last_rgb = rgb;
            last_color = nearest_default_color(red[x], green[x], blue[x]);
        }
        row[i] = last_color;
    }
}

bool form_of(uint8_t bits, uint32_t planes, Form& form) {
    if (bits == 1 && planes >= 1 && planes <= 4) {
        form = Form::bit_planes;
    } else if (bits == 2 && planes == 1) {
        form = Form::crumbs;
    } else if (bits == 4 && planes == 1) {
        form = Form::nibbles;
    } else if (bits == 8 && planes == 1) {
        form = Form::bytes;
    } else if (bits == 8 && planes == 3) {
        form = Form::rgb;
    } else {
        return false;
    }
    return true;
}

// What the header says of the picture.
struct Header {
    uint8_t version;
    bool run_length;
    uint8_t bits;
    uint32_t planes;
    int32_t xmin;
    int32_t ymin;
    int32_t xmax;
    int32_t ymax;
    uint32_t bytes_per_line;
    Form form;
    uint8_t palette[3 * HEADER_PALETTE];
};

PcxStatus read_header(PcxSource& source, Header& header) {
    uint8_t bytes[HEADER_SIZE];
    if (source.size() < HEADER_SIZE) {
        return PcxStatus::bad_header;
    }
    if (!source.read(0, bytes, HEADER_SIZE)) {
        return PcxStatus::read_failed;
    }
    if (bytes[0] != 0x0A || bytes[1] > 5 || bytes[2] > 1) {
        return PcxStatus::bad_header;
    }
    header.version = bytes[1];
    header.run_length = bytes[2] == 1;
    header.bits = bytes[3];
    header.planes = bytes[65];
    header.xmin = le16_signed(bytes + 4);
    header.ymin = le16_signed(bytes + 6);
    header.xmax = le16_signed(bytes + 8);
    header.ymax = le16_signed(bytes + 10);
    header.bytes_per_line = le16(bytes + 66);
    std::copy(bytes + HEADER_PALETTE, bytes + HEADER_PALETTE + 3 * HEADER_PALETTE, header.palette);
    if (!form_of(header.bits, header.planes, header.form)) {
        return PcxStatus::bad_form;
    }
    if (header.xmax < header.xmin || header.ymax < header.ymin) {
        return PcxStatus::bad_size;
    }
    const uint32_t width = static_cast<uint32_t>(header.xmax - header.xmin) + 1;
    const uint64_t bytes_needed = (static_cast<uint64_t>(width) * header.bits + 7) / 8;
    if (header.bytes_per_line < bytes_needed) {
        return PcxStatus::bad_size;
    }
    return PcxStatus::ok;
}

// The default colour of each pixel value, and where the picture data ends: before the 256-colour
// palette of an 8-bit picture, else at the end of the file.
PcxStatus read_color_map(PcxSource& source, const Header& header, std::array<uint8_t, 256>& map,
                         uint64_t& data_end) {
    data_end = source.size();
    map = {};
    if (header.form == Form::bytes) {
        uint8_t palette[VGA_PALETTE_SIZE];
        if (data_end < HEADER_SIZE + VGA_PALETTE_SIZE) {
            return PcxStatus::bad_palette;
        }
        data_end -= VGA_PALETTE_SIZE;
        if (!source.read(data_end, palette, VGA_PALETTE_SIZE)) {
            return PcxStatus::read_failed;
        }
        if (palette[0] != VGA_PALETTE_MARK) {
            return PcxStatus::bad_palette;
        }
        map = color_map(palette + 1, 256);
    } else if (header.form == Form::bit_planes && header.planes == 1 &&
               (header.version == 3 ||
                std::all_of(std::begin(header.palette), std::end(header.palette),
                            [](uint8_t byte) { return byte == 0; }))) {
        // Port: a black-and-white picture without a palette, or with a blank one as some writers
        // leave it, is drawn black and white, as pcxtoppm draws it.
        map[1] = 15;
    } else if (header.version == 3) {
        // Version 3 files carry no palette and are meant to be seen in the default colours.
        for (size_t i = 0; i < 16; ++i) {
            map[i] = static_cast<uint8_t>(i);
        }
    } else {
        map = color_map(header.palette, 16);
    }
    return PcxStatus::ok;
}

// What the scan lines need, against what the data could give: raw data byte for byte, run data
// at most a run of 63 for every two bytes.
PcxStatus check_data_size(const Header& header, uint64_t data_end) {
    const uint64_t line_bytes = static_cast<uint64_t>(header.planes) * header.bytes_per_line;
    const uint64_t height = static_cast<uint64_t>(header.ymax - header.ymin) + 1;
    const uint64_t picture_bytes = line_bytes * height;
    const uint64_t data_bytes = data_end - HEADER_SIZE;
    if (!header.run_length && picture_bytes > data_bytes) {
        return PcxStatus::cut_short;
    }
    if (header.run_length && picture_bytes > data_bytes * MOST_BYTES_PER_RUN_BYTE) {
        return PcxStatus::too_large;
    }
    return PcxStatus::ok;
}

// Reads every scan line and keeps the part on the page, in default colours.
PcxStatus decode_lines(PcxSource& source, const Header& header, const std::array<uint8_t, 256>& map,
                       uint64_t data_end, PcxPicture& picture) {
    const int32_t left = std::max<int32_t>(header.xmin, 0);
    const int32_t right = std::min<int32_t>(header.xmax, GFX_WIDTH - 1);
    const int32_t top = std::max<int32_t>(header.ymin, 0);
    const int32_t bottom = std::min<int32_t>(header.ymax, GFX_HEIGHT - 1);
    const bool on_page = left <= right && top <= bottom;
    const uint32_t kept_width = on_page ? static_cast<uint32_t>(right - left + 1) : 0;
    const uint32_t kept_height = on_page ? static_cast<uint32_t>(bottom - top + 1) : 0;
    const uint32_t skipped_columns = on_page ? static_cast<uint32_t>(left - header.xmin) : 0;

    LineReader reader(source, HEADER_SIZE, data_end, header.run_length);
    std::vector<uint8_t> line(static_cast<size_t>(header.planes) * header.bytes_per_line);
    std::vector<uint8_t> scratch(static_cast<size_t>(header.bytes_per_line) * 8);
    std::vector<uint8_t> pixels(static_cast<size_t>(kept_width) * kept_height);
    for (int32_t y = header.ymin; y <= header.ymax; ++y) {
        if (!reader.read(line.data(), line.size())) {
            return reader.failed() ? PcxStatus::read_failed : PcxStatus::cut_short;
        }
        if (!on_page || y < top || y > bottom) {
            continue;
        }
        uint8_t* row = pixels.data() + static_cast<size_t>(y - top) * kept_width;
        if (header.form == Form::rgb) {
            rgb_line_colors(line.data(), header.bytes_per_line, skipped_columns, kept_width, row);
            continue;
        }
        const uint8_t* indices = line_indices(header.form, line.data(), header.planes,
                                              header.bytes_per_line, scratch.data()) +
                                 skipped_columns;
        for (uint32_t x = 0; x < kept_width; ++x) {
            row[x] = map[indices[x]];
        }
    }

    picture.x0 = static_cast<uint16_t>(on_page ? left : 0);
    picture.y0 = static_cast<uint16_t>(on_page ? top : 0);
    picture.width = kept_width;
    picture.height = kept_height;
    picture.pixels = std::move(pixels);
    return PcxStatus::ok;
}

}  // namespace

PcxStatus pcx_decode(PcxSource& source, PcxPicture& picture) {
    Header header;
    PcxStatus status = read_header(source, header);
    std::array<uint8_t, 256> map;
    uint64_t data_end = 0;
    if (status == PcxStatus::ok) {
        status = read_color_map(source, header, map, data_end);
    }
    if (status == PcxStatus::ok) {
        status = check_data_size(header, data_end);
    }
    if (status == PcxStatus::ok) {
        status = decode_lines(source, header, map, data_end, picture);
    }
    return status;
}

PcxStatus pcx_decode(const uint8_t* data, size_t size, PcxPicture& picture) {
    MemorySource source(data, size);
    return pcx_decode(source, picture);
}
