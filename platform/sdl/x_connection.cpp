// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> lost{false};

// Xlib calls this first, where its own handler would print its message.
int note_connection_lost(Display*) {
    if (!lost.exchange(true)) {
        std::fputs(
            "vorka: the connection to the X server is lost; the game ends as when its window is "
            "closed\n",
            stderr);
    }
    return 0;
}

// Then this, in place of its exit(1): returning keeps the process running, and every later call
// on the connection fails at once.
void keep_running(Display*, void*) {}

}  // namespace

void watch_x_connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(note_connection_lost);
        XSetIOErrorExitHandler(info.info.x11.display, keep_running, nullptr);
    }
}

bool x_connection_lost() {
    return lost.load();
}
