// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/front_end/live_backend.h"
#include "platform/front_end/replay_setup.h"
#include "platform/regular_file.h"
#include "platform/session_recorder.h"
#include "platform/web/browser.h"
#include "recording/recording_limits.h"
#include "recording/recording_start.h"
#include "recording/session_check.h"

namespace {

constexpr const char* REPLAY_FOLDER = "/replay";

// The whole of a file; empty when it cannot be read. (No streams: they would weigh more in the
// page than the rest of the game.)
bool read_whole(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

bool write_whole(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// The replay's folder, with a copy of the image library and the score file the recording started
// with (a copy of the browser's, when the recording does not say).
bool enter_replay_folder(const RecordedStart& start) {
    if (mkdir(REPLAY_FOLDER, 0755) != 0) {
        return false;
    }
    auto copy = [](const char* name) {
        std::string bytes;
        return !read_whole(name, bytes) ||
               write_whole(std::string(REPLAY_FOLDER) + "/" + name, bytes);
    };
    const bool scores = start.scores == RecordedStart::Scores::unknown
                            ? copy("vorka.dat")
                            : write_recorded_scores(start, REPLAY_FOLDER);
    return copy("vorka.img") && scores && chdir(REPLAY_FOLDER) == 0;
}

}  // namespace

void record_session(LiveBackend& backend) {
    backend.set_display_opened([] {
        recording_start([](const std::string& line) { browser_record_line(line.c_str()); },
                        game_check_words, recording_start_lines());
    });
}

int replay_session(LiveBackend& backend, const std::string& path) {
    std::string text;
    std::string why;
    if (!read_regular_file(path, RECORDING_MAX_BYTES, text, why)) {
        std::fprintf(stderr, "vorka: the replay cannot be read: %s\n", why.c_str());
        return 2;
    }
    return set_up_replay(backend, std::move(text), "vorka: the replay cannot be read",
                         ReplayFiles{{}, enter_replay_folder, {}});
}
