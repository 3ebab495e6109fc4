// SPDX-License-Identifier: GPL-2.0-or-later
// key_echo_window: a 640 x 480 window named "key echo" that turns its picture from black to white
// or back at once on each key press, with nothing else to do. Timed by key_to_picture_probe as the
// game's window is, it shows what the measurement itself takes: the X server, the scheduler and
// the polling.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("key_echo_window: cannot open the display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 480,
                                              0, 0, BlackPixel(display, screen));
    XStoreName(display, window, "key echo");
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    bool white = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            white = !white;
            XSetForeground(display, gc,
                           white ? WhitePixel(display, screen) : BlackPixel(display, screen));
            XFillRectangle(display, window, gc, 0, 0, 640, 480);
            XFlush(display);
        }
    }
}
