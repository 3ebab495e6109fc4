// SPDX-License-Identifier: GPL-2.0-or-later
// The game in a web page. The page starts it with the calendar at start-up, in microseconds of the
// local wall clock written as if it were UTC, and with "--replay FILE" to play a recording back,
// then "--pause-at MICROSECONDS" to open it paused at that moment.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/front_end/live_backend.h"
#include "platform/front_end/run_program.h"
#include "platform/web/browser.h"
#include "platform/web/web_front_end.h"
#include "platform/web/web_session.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    const int64_t calendar_us = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 0;
    WebFrontEnd page;
    LiveBackend page_backend(page, calendar_us);
    if (argc > 3 && std::strcmp(argv[2], "--replay") == 0) {
        if (const int refused = replay_session(page_backend, argv[3]); refused != 0) {
            browser_ended(refused);
            return refused;
        }
        if (argc > 5 && std::strcmp(argv[4], "--pause-at") == 0) {
            page_backend.pause_replay_at(std::strtoll(argv[5], nullptr, 10));
        }
    } else {
        record_session(page_backend);
    }
    run_program(page_backend, shell::vorka_main, shell::reset_game_state);
}
