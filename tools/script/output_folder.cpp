// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/script/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// A failed open leaves -1 here, which is what valid() tests. Holding the descriptor ties later
// writes to this very folder, even if its path comes to name another one.
OutputFolder::OutputFolder(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool OutputFolder::write_file(const std::string& name, std::string_view bytes,
                              std::string& why) const {
    // Non-blocking, so that a FIFO of that name is refused rather than waited on.
    const int fd =
        ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    // ELOOP is what O_NOFOLLOW yields for a link as the last part of the name.
    if (fd < 0) {
        why = errno == ELOOP    ? "it is a symbolic link"
              : errno == EISDIR ? "it is a folder"
                                : std::strerror(errno);
        return false;
    }
    struct stat status {};
    // The open carries no O_TRUNC, so the file is emptied only once it is known to be a regular
    // one; a FIFO that has a reader does open, and is turned away here.
    bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!written) {
        why = "it is not a regular file";
    } else if (::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        written = false;
    }
    // One write may take fewer bytes than asked, so at moves on by what was taken; an interrupted
    // call is simply repeated.
    for (size_t at = 0; written && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing could be written";
            written = false;
        } else {
            at += static_cast<size_t>(n);
        }
    }
    // Closing can report a late write error. The written test keeps an earlier reason in why from
    // being replaced.
    if (::close(fd) != 0 && written) {
        why = std::strerror(errno);
        written = false;
    }
    return written;
}
