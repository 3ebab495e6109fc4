// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_picture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <stdexcept>

namespace {

// Shares one memory segment with the X server, which fills it with the window's pixels at each
// read(). The constructor sizes the segment from the image, and the destructor detaches it on both
// sides.
[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

}  // namespace

WindowPicture::WindowPicture(Display* display, Window window) : display_(display), window_(window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        fail("no such window");
    if (!XShmQueryExtension(display))
        fail("the X server has no MIT-SHM extension");
    image_ = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                             &segment_, attributes.width, attributes.height);
    if (image_ == nullptr)
        fail("no shared image for the window");
    segment_.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
               IPC_CREAT | 0600);
    if (segment_.shmid < 0)
        fail("no shared memory segment");
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    // XSync() waits until the server has handled the attach request, which must come before the
    // segment is marked for removal below.
    const bool attached = XShmAttach(display, &segment_) && XSync(display, False);
    // Removed once both sides have it, so that it goes with the last one to let it go.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached)
        fail("the server cannot attach the shared memory");
}

WindowPicture::~WindowPicture() {
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    shmdt(segment_.shmaddr);
    // The pixels belong to the segment, already unmapped here, so the image drops its pointer
    // before it is destroyed.
    image_->data = nullptr;
    XDestroyImage(image_);
}

// Overwrites the previous pixels in place, so a caller comparing pictures takes copy() first. The
// image keeps the size the window had at construction.
void WindowPicture::read() const {
    if (!XShmGetImage(display_, window_, image_, 0, 0, AllPlanes)) {
        fail("the window cannot be read back");
    }
}
