// SPDX-License-Identifier: GPL-2.0-or-later
// The folder replays/ of the player's recordings: new recordings created under names of their
// start-up second, and the rotation that keeps the newest of them. Only names the game makes are
// ever touched, never through a link, and never the current session's file.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A name the game gives a recording: YYYY-MM-DDTHH-MM-SS.vorka for the first session of that
// second, YYYY-MM-DDTHH-MM-SS-N.vorka (N from 2) for the next ones.
struct RecordingName {
    std::string stamp;  // YYYY-MM-DDTHH-MM-SS
    int number = 1;
    bool operator==(const RecordingName&) const = default;
};
std::optional<RecordingName> recording_name_of(const std::string& file_name);
std::string recording_file_name(const RecordingName& name);

// A new recording opened exclusively in the folder (by its descriptor): the stamp's first free
// name. The descriptor and the name, or -1 when none can be made.
struct NewRecording {
    int fd = -1;
    std::string file_name;
};
NewRecording create_recording(int folder_fd, const std::string& stamp);

// Deletes the oldest recordings of the game's names (regular files only) until at most keep - 1
// remain besides the current one, which is never deleted.
void rotate_recordings(int folder_fd, const std::string& current, int keep);

// The folder's entries named as the game names recordings, oldest first.
std::vector<std::string> recordings_in(int folder_fd);
