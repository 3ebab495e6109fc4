// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/replay_setup.h"

#include <cstdio>
#include <utility>

#include "platform/front_end/live_backend.h"
#include "platform/front_end/replay_score_file.h"
#include "recording/replay_plan.h"
#include "recording/script_parser.h"
#include "recording/session_check.h"
#include "scores/score_file.h"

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
    // Each start again of the replay (the viewer going back) begins from the same score file.
    backend.set_replay_restarted([kept = KeptScoreFile(scores::SCORE_FILE_NAME)] {
        if (!kept.put_back()) {
            std::fputs("vorka: the replay's score file cannot be put back for its new start\n",
                       stderr);
        }
    });
    backend.set_exit_check([expected = plan.expected, recorded_by = script.recorded_by](int code) {
        return checked_exit_code(code, expected, "vorka", recorded_by);
    });
    // Left only at the very end: a replay that has ended may still be started again.
    backend.set_replay_left(files.leave_folder);
    return 0;
}
