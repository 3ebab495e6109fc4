// SPDX-License-Identifier: GPL-2.0-or-later
// Sessions in the window recorded as vorka-scripts, and recordings played back in the window.
#pragma once

#include <filesystem>
#include <string>

class LiveBackend;

constexpr int REPLAYS_KEPT = 20;

// Records the session, line by line as it is played, once the window opens: into a new file of
// the folder replays (replays/ of the data folder), named by the start-up date and time
// (platform/sdl/replay_folder.h), of which only the newest REPLAYS_KEPT stay and which is deleted
// at the end when no game was started; and into also_to, unless empty. Neither is written through a
// link.
void record_session(LiveBackend& backend, const std::filesystem::path& replays,
                    const std::string& also_to);
// Sets the backend up to play the recording back: 0, or the exit code when the file cannot be
// read (2, with the line, on standard error). The replay runs in a fresh temporary folder holding
// copies of vorka.img and vorka.dat, so the player's score file is never written.
int replay_session(LiveBackend& backend, const std::string& path);
// The same for the demo game built into the program (platform/sdl/demo_recording.h).
int replay_demo(LiveBackend& backend);
