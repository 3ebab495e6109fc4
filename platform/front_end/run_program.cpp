// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/run_program.h"

#include "platform/backend.h"
#include "platform/front_end/replay_restart.h"
#include "platform/kit_reset.h"

// Loops until an exception other than ReplayRestart leaves it; a restart unwinds the program, then
// resets kit and game before the backend's replay starts again.
void run_program(LiveBackend& backend, void (*program)(), void (*reset_game)()) {
    install_backend(&backend);
    for (;;) {
        try {
            program();
        } catch (const ReplayRestart&) {
            kit_reset();
            reset_game();
            backend.restart_replay();
        }
    }
}
