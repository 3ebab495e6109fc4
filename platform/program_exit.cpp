// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/program_exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/session_recorder.h"

void program_exit(int code) {
    std::fflush(stdout);
    recording_finish();
    backend().exit_program(code);
    std::abort();  // a backend's exit never returns; this only tells the compiler so
}
