// SPDX-License-Identifier: GPL-2.0-or-later
// A recording set up to be played back by the live backend, in the window or in the page: its text
// read as a script, its start-up calendar and keys handed to the backend, its files made ready,
// and its final state checked as the program ends.
#pragma once

#include <functional>
#include <string>

#include "recording/recording_start.h"

class LiveBackend;

// What the front end does with the files of a replay.
struct ReplayFiles {
    // Whether a replay can be had here at all; says why on standard error when not. May be empty.
    std::function<bool()> can_replay;
    // Makes a folder for the replay from what the recording's start holds, and moves into it.
    std::function<bool(const RecordedStart&)> enter_folder;
    // Leaves that folder as the program ends, after the exit check. May be empty.
    std::function<void()> leave_folder;
};

// Sets the backend up to replay the text of a recording: 0, or 2 when it cannot be, said on
// standard error after `refused` ("vorka: NAME: line N: why" for a fault of the text).
// The text is let go once read, so that a long recording does not weigh twice while it plays.
int set_up_replay(LiveBackend& backend, std::string text, const std::string& refused,
                  const ReplayFiles& files);
