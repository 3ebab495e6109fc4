// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-make-library OUTPUT [PICTURE.PCX]: writes the image library that holds the title picture
// as VORKA.PCX: our own title, drawn here, or the PCX file given, once the game's own decoder has
// read it whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pcx_decode.h"
#include "platform/regular_file.h"
#include "tools/title/image_library_pack.h"
#include "tools/title/pcx_encode.h"
#include "tools/title/title_picture.h"

namespace {

// Far beyond a 640 x 350 picture in any form the game draws.
constexpr size_t PICTURE_MAX_BYTES = size_t{16} << 20;

const char* pcx_problem(PcxStatus status) {
    switch (status) {
        case PcxStatus::ok:
            break;
        case PcxStatus::bad_header:
            return "its header is not one of a PCX file the game reads";
        case PcxStatus::bad_form:
            return "its bits per pixel and planes are not a form the game draws";
        case PcxStatus::bad_size:
            return "its size is not a picture's";
        case PcxStatus::too_large:
            return "it claims more lines than its data could give";
        case PcxStatus::cut_short:
            return "its data ends before its last line";
        case PcxStatus::bad_palette:
            return "it lacks the 256-colour palette of an 8-bit picture";
        case PcxStatus::read_failed:
            return "it could not be read";
    }
    return "";
}

// Writes bytes as the file at path through a new file beside it renamed over it, so that the old
// library stays whole until the new one is.
bool replace_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = ::fchmod(fd, 0666 & ~mask) == 0;
    for (size_t at = 0; written && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        written = n > 0 || (n < 0 && errno == EINTR);
        at += n > 0 ? static_cast<size_t>(n) : 0;
    }
    written = written && ::fsync(fd) == 0;
    if (!written) {
        why = std::strerror(errno);
    }
    if (::close(fd) != 0 && written) {
        why = std::strerror(errno);
        written = false;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        written = false;
    }
    if (!written) {
        ::unlink(temporary.c_str());
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vorka-make-library OUTPUT [PICTURE.PCX]\n");
        return 1;
    }
    std::vector<uint8_t> picture;
    if (argc == 3) {
        std::string bytes;
        std::string why;
        if (!read_regular_file(argv[2], PICTURE_MAX_BYTES, bytes, why)) {
            std::fprintf(stderr, "vorka-make-library: cannot read %s: %s\n", argv[2], why.c_str());
            return 1;
        }
        picture.assign(bytes.begin(), bytes.end());
        PcxPicture decoded;
        const PcxStatus status = pcx_decode(picture.data(), picture.size(), decoded);
        if (status != PcxStatus::ok) {
            std::fprintf(stderr, "vorka-make-library: %s is not a picture the game can show: %s\n",
                         argv[2], pcx_problem(status));
            return 1;
        }
    } else {
        picture = encode_pcx(render_title_picture(), TITLE_WIDTH, TITLE_HEIGHT);
    }
    const std::vector<uint8_t> library =
        pack_image_library({{"VORKA.PCX", IMAGE_TYPE_PCX, picture}});
    std::string why;
    if (!replace_file(argv[1], library, why)) {
        std::fprintf(stderr, "vorka-make-library: cannot write %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    return 0;
}
