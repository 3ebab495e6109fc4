// SPDX-License-Identifier: GPL-2.0-or-later
// What a recording carries of its start besides the calendar: the score table the game started
// with, so that it replays to the same end in any folder or browser, and the name of the title
// library it was played with, which only the start-up picture depends on.
#pragma once

#include <string>
#include <vector>

#include "recording/private_folder.h"

struct RecordedStart {
    enum class Scores {
        unknown,  // the recording does not say (older ones, hand-written scripts)
        none,     // the game started without a score file
        table,    // the game started with score_bytes
    };
    Scores scores = Scores::unknown;
    std::string score_bytes;  // the table's 260 bytes as the file holds them
    std::string library;      // the library's name (16 hex digits); empty when not named
};

// The lines a recorder writes after its clock line, for the current folder: "scores HEX" (the
// 260 bytes) or "scores none", and "library HEX". A score file that is there but cannot be read
// gets a comment instead, and its replays use the score file of their own folder.
std::vector<std::string> recording_start_lines();

// The name of the image library at path: the FNV-1a hash of its size (8 bytes, little-endian)
// and its first 16 MiB, as 16 hex digits; empty when it is no regular file that can be read.
std::string image_library_name(const std::string& path);

// Writes the score file the recording started with into folder ("vorka.dat"; none for a game
// started without one). False when the recording does not say or the file cannot be written.
bool write_recorded_scores(const RecordedStart& start, const std::string& folder);

// A fresh private folder (recording/private_folder.h) holding the score file the recording
// started with, as write_recorded_scores leaves it; none when the recording does not say or it
// cannot be made.
PrivateFolder make_private_score_folder(const RecordedStart& start);
// Removes such a folder with the score file the game left in it.
void remove_private_score_folder(PrivateFolder& folder);

// One line on standard error, after the program's name, when the recording was played with
// another title library than the one at library_path.
void warn_of_another_library(const RecordedStart& start, const std::string& library_path,
                             const char* program);
