// SPDX-License-Identifier: GPL-2.0-or-later
// Opening and reading files that come from outside: a FIFO, a device or a folder in place of a
// file is refused at once instead of blocking or reading without end, and a file's size is
// bounded.
#pragma once

#include <cstddef>
#include <string>

// A descriptor of the regular file at path opened with flags (O_RDONLY, O_RDWR, ...; never
// blocking on the open, blocking afterwards), or -1 with the reason in why.
int open_regular_file(const char* path, int flags, std::string& why);

// The whole file at path into bytes when it is a regular file of at most max_bytes; false with
// the reason in why ("it is a folder", "it is 70000000 bytes, more than the 67108864 allowed", the
// system's word).
bool read_regular_file(const std::string& path, size_t max_bytes, std::string& bytes,
                       std::string& why);
