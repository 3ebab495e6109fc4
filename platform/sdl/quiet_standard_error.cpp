// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/quiet_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Swaps descriptor 2 for /dev/null and puts it back from a duplicate on destruction, flushing
// stderr before each switch so that buffered text goes where it was meant to.
QuietStandardError::QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

QuietStandardError::~QuietStandardError() {
    if (saved_ >= 0) {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}
