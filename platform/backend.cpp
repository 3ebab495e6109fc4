// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gfx.h"
#include "platform/program_exit.h"

namespace {
// Borrowed, never deleted here: the caller keeps the object alive while it is installed. Null
// before the first install_backend and after install_backend(nullptr), when backend() aborts.
Backend* installed = nullptr;
}

void install_backend(Backend* b) {
    installed = b;
}

Backend& backend() {
    if (installed == nullptr) {
        std::fputs("vorka: no backend installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void backend_close_requested() {
    gfx_set_mode(GFX_MODE_TEXT);
    gfx_reset();
    program_exit(1);
}
