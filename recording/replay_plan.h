// SPDX-License-Identifier: GPL-2.0-or-later
// What a front end needs to play a recording back at its own pace: its keys and close at their
// moments, its start-up calendar and its check line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scheduled_input.h"
#include "recording/script_parser.h"

struct ReplayPlan {
    ScheduledInput input;
    int64_t calendar_start_us;
    std::string expected;  // the words of the check line; empty when the recording has none
    RecordedStart start;
};

// The plan of a parsed script; calendar_start_us stands when the script has no clock line. Snap
// and state lines are vorka-script's own and are left out.
ReplayPlan plan_replay(const ParsedScript& script, int64_t calendar_start_us);
