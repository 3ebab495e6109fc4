#include "platform/pcx_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/default_palette.h"

namespace {

constexpr size_t HEADER_SIZE = 128;
constexpr size_t HEADER_PALETTE = 16;     // 16 RGB triples in the header
constexpr size_t VGA_PALETTE_SIZE = 769;  // 0x0C, then 256 RGB triples, at the end of the file
constexpr uint8_t VGA_PALETTE_MARK = 0x0C;
constexpr uint64_t MAX_PIXELS = 64u << 20;  // far beyond any screen; keeps memory sane

enum class Form { bit_planes, nibbles, bytes };

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The default colour nearest to (r, g, b) by squared distance; ties go to the lower index.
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

// Reads the picture data a scan line at a time. A run may go on past the end of one line into
// the next, as the usual writers and readers have it.
class LineReader {
  public:
    LineReader(const uint8_t* data, const uint8_t* end, bool run_length)
        : next_(data), end_(end), run_length_(run_length) {}

    // Fills line with n bytes; false when the data ends first.
    bool read(uint8_t* line, size_t n) {
        if (!run_length_) {
            if (static_cast<size_t>(end_ - next_) < n) {
                return false;
            }
            std::memcpy(line, next_, n);
            next_ += n;
            return true;
        }
        // Worked on in locals: the compiler must assume that stores to line change the members.
        const uint8_t* next = next_;
        const uint8_t* const end = end_;
        size_t filled = std::min<size_t>(run_left_, n);
        std::memset(line, run_value_, filled);
        run_left_ = static_cast<uint8_t>(run_left_ - filled);
        while (filled < n) {
            if (next == end) {
                return false;
            }
            const uint8_t byte = *next++;
            if ((byte & 0xC0) != 0xC0) {
                line[filled++] = byte;
                continue;
            }
            if (next == end) {
                return false;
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
        return true;
    }

  private:
    const uint8_t* next_;
    const uint8_t* end_;
    bool run_length_;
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
// pixel the line's bytes hold, which is at least the width.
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
        case Form::nibbles:
            for (uint32_t i = 0; i < bytes_per_line; ++i) {
                scratch[2 * i] = line[i] >> 4;
                scratch[2 * i + 1] = line[i] & 15;
            }
            return scratch;
        case Form::bytes:
            break;
    }
    return line;
}

}  // namespace

PcxStatus pcx_decode(const uint8_t* data, size_t size, PcxPicture& picture) {
    if (size < HEADER_SIZE || data[0] != 0x0A || data[1] > 5 || data[2] > 1) {
        return PcxStatus::bad_header;
    }
    const uint8_t version = data[1];
    const bool run_length = data[2] == 1;
    const uint8_t bits = data[3];
    const uint32_t planes = data[65];
    const uint16_t xmin = le16(data + 4);
    const uint16_t ymin = le16(data + 6);
    const uint16_t xmax = le16(data + 8);
    const uint16_t ymax = le16(data + 10);
    const uint32_t bytes_per_line = le16(data + 66);

    Form form;
    if (bits == 1 && (planes == 1 || planes == 4)) {
        form = Form::bit_planes;
    } else if (bits == 4 && planes == 1) {
        form = Form::nibbles;
    } else if (bits == 8 && planes == 1) {
        form = Form::bytes;
    } else {
        return PcxStatus::bad_form;
    }

    if (xmax < xmin || ymax < ymin) {
        return PcxStatus::bad_size;
    }
    const uint32_t width = static_cast<uint32_t>(xmax - xmin) + 1;
    const uint32_t height = static_cast<uint32_t>(ymax - ymin) + 1;
    if (static_cast<uint64_t>(width) * height > MAX_PIXELS) {
        return PcxStatus::too_large;
    }
    const uint64_t bytes_needed = (static_cast<uint64_t>(width) * bits + 7) / 8;
    if (bytes_per_line < bytes_needed) {
        return PcxStatus::bad_size;
    }

    const uint8_t* data_end = data + size;
    std::array<uint8_t, 256> map;
    if (form == Form::bytes) {
        if (size < HEADER_SIZE + VGA_PALETTE_SIZE ||
            data[size - VGA_PALETTE_SIZE] != VGA_PALETTE_MARK) {
            return PcxStatus::bad_palette;
        }
        data_end -= VGA_PALETTE_SIZE;
        map = color_map(data_end + 1, 256);
    } else if (version == 3) {
        // Version 3 files carry no palette and are meant to be seen in the default colours.
        map = {};
        for (size_t i = 0; i < 16; ++i) {
            map[i] = static_cast<uint8_t>(i);
        }
    } else {
        map = color_map(data + HEADER_PALETTE, 16);
    }

    LineReader reader(data + HEADER_SIZE, data_end, run_length);
    std::vector<uint8_t> line(static_cast<size_t>(planes) * bytes_per_line);
    std::vector<uint8_t> scratch(static_cast<size_t>(bytes_per_line) * 8);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        if (!reader.read(line.data(), line.size())) {
            return PcxStatus::cut_short;
        }
        const uint8_t* indices =
            line_indices(form, line.data(), planes, bytes_per_line, scratch.data());
        uint8_t* row = pixels.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            row[x] = map[indices[x]];
        }
    }

    picture.x0 = xmin;
    picture.y0 = ymin;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return PcxStatus::ok;
}
