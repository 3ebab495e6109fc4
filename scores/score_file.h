// SPDX-License-Identifier: GPL-2.0-or-later
// The score file "vorka.dat": ten 26-byte records, best first, and the default table.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace scores {

constexpr const char* SCORE_FILE_NAME = "vorka.dat";
constexpr int SCORE_ENTRIES = 10;
constexpr int SCORE_ENTRY_BYTES = 26;
constexpr int SCORE_TEXT_BYTES = 11;  // ten characters and a zero byte

// One record in memory. In the file its fields follow each other without gaps: name at offset 0,
// score (little-endian) at 11, date at 15.
struct ScoreEntry {
    char name[SCORE_TEXT_BYTES];
    int32_t score;
    char date[SCORE_TEXT_BYTES];
};

using ScoreTable = std::array<ScoreEntry, SCORE_ENTRIES>;
using ScoreTableBytes = std::array<uint8_t, SCORE_ENTRIES * SCORE_ENTRY_BYTES>;

// Port: where the score file is, "vorka.dat" of the current folder at start-up. A replay of a
// recording points it at a private copy holding the table the recording started with.
extern std::string score_file_path;

// Entry place (0-9) of the default table: ".........." with 10 to the power 9 - place, no date.
ScoreEntry default_score_entry(int place);

// The table as the file holds it.
ScoreTableBytes score_table_bytes(const ScoreTable& table);

// Opens the score file (score_file_path) with the mode ("rb", "r+b" or "wb"); null when it cannot
// be opened, and when it is a folder, a symbolic link or anything else but a regular file.
FILE* open_score_file(const char* mode);

// Waits until no other program holds the open score file locked, then holds it until it is
// closed: two games (or a game and vorka-script) never interleave their updates.
void lock_score_file(FILE* file);

// Reads whole records one at a time, at most ten. The entries a short file lacks, or all of them
// when file is null, are default records.
ScoreTable read_score_table(FILE* file);

// The table of "vorka.dat" opened for reading only ("rb"); default records where it has none.
ScoreTable read_score_file();

// Rewrites the first ten records from the start of the file, leaving any bytes after them, and
// puts them on disk before returning; false when a write, the flush or the sync failed.
bool write_score_table(FILE* file, const ScoreTable& table);

// Closes the file; whether both it and the writes before it (written) succeeded.
bool close_score_file(FILE* file, bool written);

// Writes the default table into a new or emptied "vorka.dat"; false when it could not.
bool create_score_file();

// Makes sure the file exists: opens it with test_mode and closes it, or else creates it with the
// default table. When it can be neither opened nor created, or the default table cannot be
// written, shows the score-file error and answers false.
bool ensure_score_file(const char* test_mode);

}  // namespace scores
