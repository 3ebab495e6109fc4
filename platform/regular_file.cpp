// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

// Opens a path without blocking, checks the type on the open descriptor, and reads the whole file
// under a size bound. read_regular_file gets its descriptor from open_regular_file and closes it
// on every way out. Failures are told through why, which success leaves untouched.
int open_regular_file(const char* path, int flags, std::string& why) {
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool read_regular_file(const std::string& path, size_t max_bytes, std::string& bytes,
                       std::string& why) {
    const int fd = open_regular_file(path.c_str(), O_RDONLY, why);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    ::fstat(fd, &status);
    const auto too_big = [&](size_t size) {
        why = "it is " + std::to_string(size) + " bytes, more than the " +
              std::to_string(max_bytes) + " allowed";
        ::close(fd);
        return false;
    };
    if (static_cast<uint64_t>(status.st_size) > max_bytes) {
        return too_big(static_cast<size_t>(status.st_size));
    }
    // Read up to one byte past the bound, for a file that grows while it is read.
    bytes.assign(static_cast<size_t>(status.st_size) + 1, '\0');
    size_t have = 0;
    for (;;) {
        // A full buffer only means there may be more; the end is known when a read returns 0.
        if (have == bytes.size()) {
            if (have > max_bytes) {
                return too_big(have);
            }
            // A file that reports size 0 yet has content starts with a 1-byte buffer, which then
            // grows to 4098 bytes. The cap of max_bytes + 1 leaves room for the one byte that
            // proves the file too big.
            bytes.resize(std::min(max_bytes + 1, have * 2 + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(have);
    return true;
}
