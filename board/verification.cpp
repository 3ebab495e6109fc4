// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/verification.h"

#include <nlohmann/json.hpp>

#include "board/recording_check.h"

namespace {

// Turns a finished replay into an Outcome by narrowing down: first how the process ended, then its
// exit code, then the JSON state it left, then whether that state holds a game. Each failed step
// returns at once through refused, with a reason taken from the limits, the exit or the tool's
// error text. Only a run that passes them all is marked verified.
Outcome refused(std::string reason) {
    Outcome outcome;
    outcome.reason = std::move(reason);
    return outcome;
}

// The first line of the tool's standard error, safe to show, without the tool's name.
std::string first_error_line(const std::string& errors) {
    // Without a newline, find gives npos and substr takes the whole text.
    std::string line = errors.substr(0, errors.find('\n'));
    const std::string prefix = "vorka-script: ";
    if (line.rfind(prefix, 0) == 0) {
        line.erase(0, prefix.size());
    }
    return printable_excerpt(line);
}

// The words the replay ended with, from the tool's report of a mismatch.
std::string replayed_words(const std::string& errors) {
    const std::string marker = "found    ";
    const size_t at = errors.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = at + marker.size();
    // If no newline follows, npos minus start is still longer than what remains, so substr stops
    // at the end of the text.
    return printable_excerpt(errors.substr(start, errors.find('\n', start) - start));
}

int field(const nlohmann::json& state, const char* name) {
    // at throws on a missing name and get on a value that is not a number; both are json
    // exceptions, which judge_replay catches.
    const auto& value = state.at(name);
    return value.get<int>();
}

}  // namespace

Outcome judge_replay(const ReplayRun& run, const ReplayLimits& limits) {
    // Comes before any look at exit_code, which is used only for a process that exited by itself.
    switch (run.end) {
        case ReplayRun::End::not_started:
            return refused("the replay could not be started: " + run.errors);
        case ReplayRun::End::cpu_limit:
            return refused("the replay was stopped at its limit of " +
                           std::to_string(limits.cpu_seconds) + " CPU seconds");
        case ReplayRun::End::wall_limit:
            return refused("the replay was stopped at its limit of " +
                           std::to_string(static_cast<int>(limits.wall_seconds)) + " seconds");
        case ReplayRun::End::signalled:
            return refused("the replay failed (signal " + std::to_string(run.signal) +
                           "), beyond its memory or file limit: " + first_error_line(run.errors));
        case ReplayRun::End::exited:
            break;
    }
    if (run.exit_code == 3) {
        return refused("the replay does not end at the recording's expect line; it ends at " +
                       replayed_words(run.errors));
    }
    if (run.exit_code == 2) {
        return refused("the recording cannot be replayed: " + first_error_line(run.errors));
    }
    // Codes 0 and 1 both go on to the final state, which decides the verdict.
    if (run.exit_code != 0 && run.exit_code != 1) {
        return refused("the replay failed (exit code " + std::to_string(run.exit_code) + ")");
    }
    // Starts unverified and is marked only at the end, so an early return cannot pass a half-read
    // game.
    Outcome outcome;
    try {
        const nlohmann::json state = nlohmann::json::parse(run.final_state);
        GameSettings& settings = outcome.game.settings;
        settings.pit_depth = field(state, "pit_depth");
        settings.skill_level = field(state, "skill_level");
        // The state holds an interval that shrinks as speed grows: 10 gives speed 1, and 1 gives
        // speed 10.
        settings.start_speed = 11 - field(state, "start_interval");
        settings.block_set = field(state, "block_set");
        settings.quick_moves = field(state, "quick_moves");
        outcome.game.score = state.at("score").get<int64_t>();
        outcome.game.cubes_used = field(state, "cubes_used");
        outcome.game.blocks_used = field(state, "blocks_used");
    } catch (const nlohmann::json::exception&) {
        // Builds a new outcome, so fields read before the exception are dropped.
        return refused("the replay left no readable final state");
    }
    if (outcome.game.blocks_used == 0) {
        // The counters of a game stand until the first key after its "Exit Vorka?" answer.
        return refused(
            "no game stands at the end of the recording: end it at the game's end "
            "or its \"Exit Vorka?\" prompt");
    }
    outcome.verified = true;
    return outcome;
}
