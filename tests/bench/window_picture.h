// SPDX-License-Identifier: GPL-2.0-or-later
// A window's picture read back through the X server's shared memory (MIT-SHM), which takes a
// fraction of the time a read-back over the connection does.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <vector>

class WindowPicture {
  public:
    // Throws std::runtime_error if the window or the server's shared memory cannot be had.
    WindowPicture(Display* display, Window window);
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // The window's pixels as they are now; throws std::runtime_error if they cannot be read.
    std::vector<char> read() const;

    unsigned width() const { return image_->width; }
    unsigned height() const { return image_->height; }

  private:
    Display* display_;
    Window window_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
};
