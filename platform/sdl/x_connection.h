// SPDX-License-Identifier: GPL-2.0-or-later
// The window's connection to the X server, watched for its loss (the window killed with xkill, the
// server gone). Xlib's own answer is to end the process at once, which cuts the session's
// recording short and loses a name being typed. Here the loss is said once on standard error and
// noted; the backend takes it as a close of the window and asks nothing more of the display.
#pragma once

#include <SDL_video.h>

// Watches the connection the window was made on, when it is an X one (not under Wayland, nor on
// SDL's dummy driver).
void watch_x_connection(SDL_Window* window);

// Whether the connection was lost.
bool x_connection_lost();
