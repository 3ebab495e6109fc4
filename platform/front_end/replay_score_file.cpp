// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/replay_score_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/regular_file.h"

// Takes a copy of one file at construction, so that put_back() can restore its bytes, or its
// absence, as often as asked.
KeptScoreFile::KeptScoreFile(std::string path) : path_(std::move(path)) {
    struct stat status {};
    if (::lstat(path_.c_str(), &status) != 0) {
        // Absence is a state that can be put back; after any other failure the state is unknown,
        // and put_back() refuses.
        kept_ = errno == ENOENT;
        return;
    }
    std::string bytes;
    std::string why;
    if (read_regular_file(path_, MAX_BYTES, bytes, why)) {
        bytes_ = std::move(bytes);
        kept_ = true;
    }
}

bool KeptScoreFile::put_back() const {
    if (!kept_) {
        return false;
    }
    if (!bytes_) {
        return std::remove(path_.c_str()) == 0 || errno == ENOENT;
    }
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes_->data(), 1, bytes_->size(), file) == bytes_->size();
    // Closed even after a short write, and its result counts: buffered bytes may fail only here.
    return std::fclose(file) == 0 && written;
}
