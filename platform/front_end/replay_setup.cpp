// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/replay_setup.h"

#include <cstdio>
#include <utility>

#include "platform/front_end/live_backend.h"
#include "recording/replay_plan.h"
#include "recording/script_parser.h"
#include "recording/session_check.h"

int set_up_replay(LiveBackend& backend, std::string text, const std::string& refused,
                  const ReplayFiles& files) {
    const ParsedScript script = parse_script(text);
    text = std::string();
    if (script.error_line != 0) {
        std::fprintf(stderr, "%s: line %d: %s\n", refused.c_str(), script.error_line,
                     script.error.c_str());
        return 2;
    }
    if (files.can_replay && !files.can_replay()) {
        return 2;
    }
    ReplayPlan plan = plan_replay(script, backend.calendar_start_us());
    warn_of_another_library(plan.start, "vorka.img", "vorka");
    if (!files.enter_folder(plan.start)) {
        std::fputs("vorka: cannot make a folder for the replay\n", stderr);
        return 2;
    }
    backend.replay(std::move(plan.input), plan.calendar_start_us);
    backend.set_exit_check([expected = plan.expected, recorded_by = script.recorded_by,
                            leave = files.leave_folder](int code) {
        if (leave) {
            leave();
        }
        return checked_exit_code(code, expected, "vorka", recorded_by);
    });
    return 0;
}
