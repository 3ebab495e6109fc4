// SPDX-License-Identifier: GPL-2.0-or-later
// Records a session as a vorka-script as it is played: the start-up calendar, every key and close
// at the emulated moment of the pump that took it, and at the end a check line of the final state.
// The backend only supplies the sink; each line is handed over whole, so that a sink that writes
// and flushes it leaves a valid recording of everything so far, whenever the program stops.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

// Takes one line with its line feed.
using RecordingSink = std::function<void(const std::string& line)>;
// The words of the check line that describe the game's own state (the score and the pit), given
// by the program, which knows the game; the kit adds the picture.
using RecordingCheck = std::function<std::string()>;

// The version of the recording format. 1: the lines clock, key, wait, close and expect, and
// comments; 2: the lines scores and library after clock. One more whenever a line is added or
// changes its meaning; the recordings of every format still replay (tests/data/recordings/).
constexpr int RECORDING_FORMAT_VERSION = 2;

// The heading comment of a recording, without its line end: the build that made it and the
// format, "# vorka 1.0+g5ad0073, recording format 2: replay with ...".
std::string recording_heading();

// Starts recording: writes a heading comment, the clock line of the backend's start-up calendar
// and then start_lines, the program's lines of what else its start holds; the moments that follow
// count from emulated time 0. To be started before the first pump.
void recording_start(RecordingSink sink, RecordingCheck check,
                     const std::vector<std::string>& start_lines);
// Keys typed at a pump at emulated moment at_us.
void recording_keys(int64_t at_us, const std::vector<PcKey>& keys);
// The window was closed, taken at the pump at emulated moment at_us.
void recording_close(int64_t at_us);
// A comment line: what the backend did that the program does not see (a stall it forgave).
void recording_note(const std::string& text);
// The graphics screen is about to close: the check line describes this picture, not the blank
// pages after it.
void recording_keep_picture();
// The words of the check line now: the program's words, then page=HEX, the hash of the picture
// last shown on the graphics screen (the visual page, if it is still open), and time=S, the
// emulated time in seconds.
std::string final_state_words(const RecordingCheck& check);
// The program ends: writes the check line and stops recording.
void recording_finish();
void recording_reset();

// Microseconds as seconds with six decimals.
std::string seconds_text(int64_t us);
// The FNV-1a hash of the visual page, one byte a pixel, row by row.
uint64_t visual_page_hash();
// A calendar time in microseconds as YYYY-MM-DDTHH:MM:SS, with .ffffff when not whole.
std::string calendar_text(int64_t calendar_us);
constexpr uint64_t FNV1A_64_BASIS = 0xcbf29ce484222325u;
// FNV-1a, 64 bits, of bytes; given the hash so far, of the bytes that follow them.
uint64_t fnv1a_64(const uint8_t* bytes, size_t count, uint64_t hash = FNV1A_64_BASIS);
