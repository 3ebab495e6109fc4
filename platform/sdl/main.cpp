// SPDX-License-Identifier: GPL-2.0-or-later
// vorka: the game in a window of the desktop.
#include "platform/front_end/live_backend.h"
#include "platform/front_end/run_program.h"
#include "platform/sdl/port_setup.h"
#include "platform/sdl/sdl_front_end.h"
#include "platform/sdl/session_recording.h"
#include "shell/main_loop.h"

// Builds the window front end from the command line, wraps it in the live backend and chooses what
// drives the game: the demo, a replayed session or live play that is recorded. A refused replay
// ends the program with its code before the game starts, and a pause moment is set before
// run_program takes over.
int main(int argc, char** argv) {
    const PortSetup setup = port_setup(argc, argv);
    SdlFrontEnd window(setup);
    LiveBackend window_backend(window, window.calendar_start_us());
    if (setup.demo) {
        if (const int refused = replay_demo(window_backend); refused != 0) {
            return refused;
        }
    } else if (!setup.replay_path.empty()) {
        if (const int refused = replay_session(window_backend, setup.replay_path); refused != 0) {
            return refused;
        }
    } else {
        record_session(window_backend, setup.replays_folder, setup.record_path);
    }
    if (setup.pause_at_us) {
        window_backend.pause_replay_at(*setup.pause_at_us);
    }
    run_program(window_backend, shell::vorka_main, shell::reset_game_state);
}
