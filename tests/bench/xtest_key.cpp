// SPDX-License-Identifier: GPL-2.0-or-later
// The extension's FakeInput request, written as its protocol defines it: its client library is
// not needed for one request. Alone in this file, since Xlib's internal header defines min and max
// as macros.
#include "xtest_key.h"

#include <X11/Xlibint.h>
#include <X11/extensions/xtestproto.h>

int xtest_opcode(Display* display) {
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    if (!XQueryExtension(display, XTestExtensionName, &opcode, &first_event, &first_error)) {
        return 0;
    }
    return opcode;
}

// Xlib's request macros name the display dpy.
void xtest_key(Display* dpy, int opcode, KeyCode key, bool press) {
    LockDisplay(dpy);
    xXTestFakeInputReq* request;
    GetReq(XTestFakeInput, request);
    const CARD16 length = request->length;
    *request = xXTestFakeInputReq{};
    request->reqType = static_cast<CARD8>(opcode);
    request->xtReqType = X_XTestFakeInput;
    request->length = length;
    request->type = press ? KeyPress : KeyRelease;
    request->detail = key;
    request->time = CurrentTime;
    UnlockDisplay(dpy);
    SyncHandle();
    XFlush(dpy);
}
