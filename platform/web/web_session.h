// SPDX-License-Identifier: GPL-2.0-or-later
// Sessions in the page recorded as vorka-scripts, and recordings played back in the page.
#pragma once

#include <string>

class LiveBackend;

// Records the session, line by line as it is played, once the screen opens; the page keeps the
// lines.
void record_session(LiveBackend& backend);
// Sets the backend up to play the recording in the file back: 0, or 2 when it cannot be read
// (with the line, on standard error). The replay runs in a fresh folder holding copies of
// vorka.img and vorka.dat, which the page never keeps, so the player's scores stay untouched.
int replay_session(LiveBackend& backend, const std::string& path);
