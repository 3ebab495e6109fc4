// SPDX-License-Identifier: GPL-2.0-or-later
// The image library: a run of records, each a 128-byte header followed by its data.
#include "platform/image_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/gfx.h"
#include "platform/kit_state/image_library_state.h"
#include "platform/kit_state/pending_pages.h"
#include "platform/kit_state/video_state.h"
#include "platform/pacing.h"
#include "platform/pcx_decode.h"
#include "platform/regular_file.h"

namespace {

constexpr size_t RECORD_HEADER_SIZE = 128;
constexpr size_t NAME_SIZE = 14;  // bytes 0-13, NUL-terminated
constexpr uint8_t TYPE_PCX = 1;

constexpr int16_t SHOW_DONE = 0;
constexpr int16_t SHOW_SEEK_FAILED = -1;
constexpr int16_t SHOW_NOT_FOUND = -2;
constexpr int16_t SHOW_BAD_PICTURE = -3;

// Handle h is libraries[h - 1]; a free slot holds nullptr.
std::array<std::FILE*, 8> libraries{};

std::FILE* library_file(int16_t handle) {
    if (handle < 1 || static_cast<size_t>(handle) > libraries.size()) {
        return nullptr;
    }
    return libraries[static_cast<size_t>(handle - 1)];
}

// Names are stored in upper case; only a-z are folded, as the library's writer does.
std::string library_name(const char* name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

// The stored name must equal the wanted one up to and including its NUL, within the 14 bytes.
bool name_matches(const uint8_t* header, const std::string& wanted) {
    return wanted.size() < NAME_SIZE && std::memcmp(header, wanted.c_str(), wanted.size() + 1) == 0;
}

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Copies the picture onto the active page at its own position, clipped to the page.
void draw_picture(const PcxPicture& picture) {
    const uint32_t x0 = picture.x0;
    const uint32_t y0 = picture.y0;
    if (x0 >= GFX_WIDTH || y0 >= GFX_HEIGHT) {
        return;
    }
    const uint32_t shown_width = std::min<uint32_t>(picture.width, GFX_WIDTH - x0);
    const uint32_t shown_height = std::min<uint32_t>(picture.height, GFX_HEIGHT - y0);
    PagePixels& page = page_for_writing(video.active_page);
    for (uint32_t y = 0; y < shown_height; ++y) {
        std::memcpy(&page[y0 + y][x0],
                    picture.pixels.data() + static_cast<size_t>(y) * picture.width, shown_width);
    }
    video_touch_active();
    pacing_spend(pacing::FILL_US_PER_PIXEL * shown_width * shown_height);
}

// The data of one record of an open library, read where the decoder asks.
class RecordSource : public PcxSource {
  public:
    RecordSource(std::FILE* file, uint64_t offset, uint64_t length)
        : file_(file), offset_(offset), length_(length) {}
    uint64_t size() const override { return length_; }
    bool read(uint64_t offset, uint8_t* out, size_t n) override {
        const uint64_t at = offset_ + offset;
        if (offset > length_ || n > length_ - offset ||
            at > static_cast<uint64_t>(std::numeric_limits<long>::max())) {
            return false;
        }
        return std::fseek(file_, static_cast<long>(at), SEEK_SET) == 0 &&
               std::fread(out, 1, n, file_) == n;
    }

  private:
    std::FILE* file_;
    uint64_t offset_;
    uint64_t length_;
};

// Decodes the record's picture whole and only then draws it; the decoder reads the data as it
// goes, so a record that claims more than its picture can use costs no memory for the rest.
int16_t show_record(std::FILE* file, uint64_t offset, uint32_t length) {
    RecordSource source(file, offset, length);
    PcxPicture picture;
    if (pcx_decode(source, picture) != PcxStatus::ok) {
        return SHOW_BAD_PICTURE;
    }
    draw_picture(picture);
    return SHOW_DONE;
}

}  // namespace

// Mended: a folder of that name is no library; it could not be opened on the game's machine.
// Nor is a FIFO (which would hang the game) or a device (read without end): only a regular file.
int16_t img_open(const char* name) {
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (libraries[i] == nullptr) {
            std::string why;
            const int fd = open_regular_file(name, O_RDONLY, why);
            FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
            if (file == nullptr && fd >= 0) {
                close(fd);
            }
            libraries[i] = file;
            return file == nullptr ? 0 : static_cast<int16_t>(i + 1);
        }
    }
    return 0;
}

// flags: the game always passes 0, drawing at the picture's own position; there is no other use.
int16_t img_show_pcx(const char* name, uint16_t /*flags*/, int16_t handle) {
    pacing_spend(pacing::CALL_US);
    std::FILE* file = library_file(handle);
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) {
        return SHOW_SEEK_FAILED;
    }
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return SHOW_SEEK_FAILED;
    }
    const uint64_t file_size = static_cast<uint64_t>(end);
    const std::string wanted = library_name(name);

    // The offset only grows, by at least a header each time, so the walk ends at the file's end
    // whatever lengths the records claim.
    uint64_t offset = 0;
    for (;;) {
        uint8_t header[RECORD_HEADER_SIZE];
        if (file_size - offset < RECORD_HEADER_SIZE ||
            std::fread(header, 1, sizeof header, file) != sizeof header) {
            return SHOW_NOT_FOUND;
        }
        offset += RECORD_HEADER_SIZE;
        const uint32_t length = le32(header + 16);
        if (name_matches(header, wanted)) {
            // A length past the file's end is a picture cut short; known before reading it.
            if (header[NAME_SIZE] != TYPE_PCX || length > file_size - offset) {
                return SHOW_BAD_PICTURE;
            }
            return show_record(file, offset, length);
        }
        offset += length;
        if (offset > file_size) {
            return SHOW_NOT_FOUND;
        }
        if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
            return SHOW_SEEK_FAILED;
        }
    }
}

void image_library_reset() {
    for (std::FILE*& file : libraries) {
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }
}
