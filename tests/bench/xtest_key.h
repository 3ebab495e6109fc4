// SPDX-License-Identifier: GPL-2.0-or-later
// A key pressed or let go through the X server's test extension, as a keyboard would type it into
// the focused window.
#pragma once

#include <X11/Xlib.h>

// The extension's major opcode, or 0 if the server has none.
int xtest_opcode(Display* display);

// Sends the event and flushes it to the server.
void xtest_key(Display* display, int opcode, KeyCode key, bool press);
