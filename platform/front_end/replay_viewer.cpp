// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/replay_viewer.h"

#include <algorithm>
#include <cstdio>

namespace {

// "m:ss.hh", the moment in minutes, seconds and hundredths.
std::string moment_text(int64_t at_us) {
    // Cut off, not rounded: 83456789 becomes 8345 hundredths, shown as 1:23.45.
    const int64_t hundredths = at_us / 10000;
    char text[32];
    std::snprintf(
        text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
        static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    return text;
}

}  // namespace

int64_t ReplayViewer::position_us(int64_t now_us) const {
    // The target comes first, so that keys pressed during a jump add up: two jumps ahead go twice
    // as far, however little has been run.
    if (target_us_) {
        return *target_us_;
    }
    if (ended_us_) {
        return *ended_us_;
    }
    return paused_ ? held_us_ : std::max(now_us, reached_us_);
}

void ReplayViewer::go_to(int64_t at_us) {
    at_us = std::max<int64_t>(at_us, 0);
    // The program cannot run backwards, so a target behind the furthest moment reached needs a new
    // run. The flag stays set until restarted(), even if a later command moves the target ahead
    // again.
    if (at_us < reached_us_) {
        restart_ = true;
    }
    target_us_ = at_us;
}

void ReplayViewer::give(ViewerCommand command, int64_t now_us) {
    ++status_version_;
    // Taken before the switch, whose cases change the paused_ and target_us_ it is worked out
    // from.
    const int64_t position = position_us(now_us);
    switch (command) {
        case ViewerCommand::play_or_pause:
            paused_ = !paused_;
            if (paused_ && !target_us_) {
                target_us_ = position;  // where the program is, or just ahead of it
            } else if (!paused_ && !target_us_) {
                // During a jump this is not needed: course() sets the moment itself on arriving
                // unpaused.
                resumed_from_us_ = held_us_;
            }
            break;
        case ViewerCommand::frame_ahead:
            paused_ = true;
            go_to(position + FRAME_US);
            break;
        case ViewerCommand::frame_back:
            paused_ = true;
            go_to(position - FRAME_US);
            break;
        case ViewerCommand::ahead:
            go_to(position + JUMP_US);
            break;
        case ViewerCommand::back:
            go_to(position - JUMP_US);
            break;
        case ViewerCommand::far_ahead:
            go_to(position + FAR_JUMP_US);
            break;
        case ViewerCommand::far_back:
            go_to(position - FAR_JUMP_US);
            break;
        case ViewerCommand::slower:
            pace_index_ = std::max(pace_index_ - 1, 0);
            break;
        case ViewerCommand::faster:
            pace_index_ = std::min(pace_index_ + 1, static_cast<int>(std::size(PACES)) - 1);
            break;
        case ViewerCommand::to_start:
            go_to(0);
            break;
    }
}

void ReplayViewer::pause_at(int64_t at_us) {
    ++status_version_;
    paused_ = true;
    go_to(at_us);
}

ReplayViewer::Course ReplayViewer::course(int64_t now_us, int64_t until_us) {
    reached_us_ = std::max(reached_us_, now_us);
    // Must come before the target is looked at: after a step back the target lies behind now_us
    // and would count as reached at once.
    if (restart_) {
        return Course::restart;
    }
    if (target_us_) {
        if (*target_us_ > until_us) {
            return Course::run_on;
        }
        // The target and not until_us is the moment held or resumed from, even when the program
        // idles past it.
        const int64_t reached = *target_us_;
        target_us_.reset();
        ++status_version_;
        if (!paused_) {
            resumed_from_us_ = reached;
            return Course::keep_pace;
        }
        held_us_ = reached;
    }
    return paused_ ? Course::hold : Course::keep_pace;
}

std::optional<int64_t> ReplayViewer::take_resumed_from() {
    const std::optional<int64_t> from = resumed_from_us_;
    // Handed out once; left standing, it would pull the pace's anchor back to the same moment at
    // every look.
    resumed_from_us_.reset();
    return from;
}

void ReplayViewer::ended(int64_t at_us) {
    reached_us_ = std::max(reached_us_, at_us);
    ended_us_ = at_us;
    // The program will not get there any more, and a target left here would hide ended_us_ from
    // position_us().
    target_us_.reset();
}

void ReplayViewer::restarted() {
    // target_us_ and paused_ are left as they are, so the new run goes to the target and then
    // plays or holds. reached_us_ must return to 0, or a later target short of the old furthest
    // moment would force another start.
    restart_ = false;
    ended_us_.reset();
    reached_us_ = 0;
    resumed_from_us_.reset();
}

std::string ReplayViewer::status_text() const {
    // Looked at before paused_, since a frame step sets both and is still on its way.
    if (target_us_) {
        return "going to " + moment_text(*target_us_);
    }
    if (paused_) {
        return "paused at " + moment_text(held_us_);
    }
    const Pace shown = pace();
    // A pace of 1 for 1 gives an empty text, 8 for 1 gives "at 8x", and 1 for 2 gives "at 1/2x".
    if (shown.real == 1) {
        return shown.emulated == 1 ? "" : "at " + std::to_string(shown.emulated) + "x";
    }
    return "at " + std::to_string(shown.emulated) + "/" + std::to_string(shown.real) + "x";
}
