// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording/recording_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/session_recorder.h"
#include "scores/score_file.h"

namespace {

constexpr size_t LIBRARY_BYTES_NAMED = size_t{16} << 20;
constexpr const char* HEX_DIGITS = "0123456789abcdef";
constexpr const char* PRIVATE_SCORE_FOLDER_PREFIX = "vorka-scores-";
const std::vector<std::string> PRIVATE_SCORE_FILES = {scores::SCORE_FILE_NAME};

std::string hex_of(const uint8_t* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += HEX_DIGITS[bytes[i] >> 4];
        text += HEX_DIGITS[bytes[i] & 15];
    }
    return text;
}

// The score-table line of the score file in the current folder; empty when it is there but
// cannot be read (a folder of that name, no permission).
std::string scores_line() {
    struct stat status {};
    // Only ENOENT means there is no score file. Any other failure goes on to the open, so that an
    // unreadable file is not recorded as "none".
    if (stat(scores::score_file_path.c_str(), &status) != 0 && errno == ENOENT) {
        return "scores none";
    }
    FILE* file = scores::open_score_file("rb");
    if (file == nullptr) {
        return {};
    }
    const scores::ScoreTableBytes bytes = scores::score_table_bytes(scores::read_score_table(file));
    std::fclose(file);
    return "scores " + hex_of(bytes.data(), bytes.size());
}

}  // namespace

std::string image_library_name(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {};
    }
    struct stat status {};
    std::string name;
    // The opened file itself is asked, so type and size belong to what is read below; a folder
    // gets no name.
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
        uint8_t size[8];
        for (int i = 0; i < 8; ++i) {
            // Lowest byte first on any machine: a size of 258 gives 2, 1 and then six zeros.
            size[i] = static_cast<uint8_t>(static_cast<uint64_t>(status.st_size) >> (8 * i));
        }
        uint64_t hash = fnv1a_64(size, sizeof size);
        uint8_t buffer[65536];
        size_t named = 0;
        // Each call carries the hash on, so the pieces count as one stream. Full buffers reach the
        // limit exactly, after 256 reads.
        for (size_t got;
             named < LIBRARY_BYTES_NAMED && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;
             named += got) {
            hash = fnv1a_64(buffer, got, hash);
        }
        // fread also gives 0 on an error; a file read only in part must not get a name.
        if (std::ferror(file) == 0) {
            char text[17];
            std::snprintf(text, sizeof text, "%016" PRIx64, hash);
            name = text;
        }
    }
    std::fclose(file);
    return name;
}

std::vector<std::string> recording_start_lines() {
    std::vector<std::string> lines;
    const std::string scores = scores_line();
    // parse_script skips the comment, which leaves the scores unknown.
    lines.push_back(scores.empty() ? "# the score file could not be read: a replay uses its own"
                                   : scores);
    if (const std::string library = image_library_name("vorka.img"); !library.empty()) {
        lines.push_back("library " + library);
    }
    return lines;
}

bool write_recorded_scores(const RecordedStart& start, const std::string& folder) {
    // Without a table nothing is written: that is success for none and failure for unknown.
    if (start.scores != RecordedStart::Scores::table) {
        return start.scores == RecordedStart::Scores::none;
    }
    const std::string path = folder + "/" + scores::SCORE_FILE_NAME;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(start.score_bytes.data(), 1, start.score_bytes.size(), file) ==
                         start.score_bytes.size();
    // Buffered bytes may fail only at the close, which therefore counts too, and runs even after a
    // short write.
    return std::fclose(file) == 0 && written;
}

PrivateFolder make_private_score_folder(const RecordedStart& start) {
    if (start.scores == RecordedStart::Scores::unknown) {
        return {};
    }
    PrivateFolder folder = make_private_folder(PRIVATE_SCORE_FOLDER_PREFIX, PRIVATE_SCORE_FILES);
    if (!folder.path.empty() && !write_recorded_scores(start, folder.path)) {
        remove_private_score_folder(folder);
    }
    return folder;
}

void remove_private_score_folder(PrivateFolder& folder) {
    remove_private_folder(folder, PRIVATE_SCORE_FILES);
}

void warn_of_another_library(const RecordedStart& start, const std::string& library_path,
                             const char* program) {
    // A library that cannot be read has an empty name and is warned of as well.
    if (!start.library.empty() && image_library_name(library_path) != start.library) {
        std::fprintf(stderr,
                     "%s: the recording was played with another title library than %s; only the "
                     "title picture may differ\n",
                     program, library_path.c_str());
    }
}
