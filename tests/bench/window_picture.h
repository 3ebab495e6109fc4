// SPDX-License-Identifier: GPL-2.0-or-later
// A window's picture read back through the X server's shared memory (MIT-SHM), which takes a
// fraction of the time a read-back over the connection does.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstring>
#include <vector>

class WindowPicture {
  public:
    // Throws std::runtime_error if the window or the server's shared memory cannot be had.
    WindowPicture(Display* display, Window window);
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // Reads the window's pixels as they are now into the shared image, with no copy; throws
    // std::runtime_error if they cannot be read.
    void read() const;
    // A copy of the pixels last read.
    std::vector<char> copy() const { return std::vector<char>(data(), data() + size()); }
    // Whether the pixels last read differ from the copy.
    bool differs_from(const std::vector<char>& copy) const {
        return copy.size() != size() || std::memcmp(copy.data(), data(), size()) != 0;
    }

    unsigned width() const { return image_->width; }
    unsigned height() const { return image_->height; }

  private:
    const char* data() const { return image_->data; }
    size_t size() const { return static_cast<size_t>(image_->bytes_per_line) * image_->height; }

    Display* display_;
    Window window_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
};
