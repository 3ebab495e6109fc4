// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording/replay_plan.h"

#include <utility>
#include <vector>

// Walks the script once, in order, with a running moment that only wait lines advance; keys and
// the close are scheduled at the moment reached so far. Of several expect lines the last one
// stands.
ReplayPlan plan_replay(const ParsedScript& script, int64_t calendar_start_us) {
    ReplayPlan plan{ScheduledInput{}, calendar_start_us, {}, script.start};
    int64_t moment_us = 0;
    for (const ScriptLine& line : script.lines) {
        switch (line.kind) {
            case ScriptLine::Kind::clock:
                plan.calendar_start_us = line.value;
                break;
            case ScriptLine::Kind::wait:
                // "wait 1.5", a key, "wait 2" and close put the key at 1500000 and the close at
                // 3500000.
                moment_us += line.value;
                break;
            case ScriptLine::Kind::key: {
                const auto keys = script.keys_of(line);
                plan.input.type_keys(moment_us, std::vector<PcKey>(keys.begin(), keys.end()));
                break;
            }
            case ScriptLine::Kind::close:
                plan.input.close_at(moment_us);
                break;
            case ScriptLine::Kind::expect:
                plan.expected = script.text_of(line);
                break;
            case ScriptLine::Kind::snap:
            case ScriptLine::Kind::state:
                break;
        }
    }
    return plan;
}
