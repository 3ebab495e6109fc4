#include "platform/sdl/session_recording.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/regular_file.h"
#include "platform/sdl/demo_recording.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/session_recorder.h"
#include "recording/recording_start.h"
#include "recording/replay_plan.h"
#include "recording/script_parser.h"
#include "recording/session_check.h"
#include "recording/recording_limits.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* RECORDING_SUFFIX = ".vorka";

using File = std::shared_ptr<std::FILE>;

File open_for_writing(const std::string& path) {
    return File(std::fopen(path.c_str(), "w"), [](std::FILE* f) {
        if (f != nullptr) {
            std::fclose(f);
        }
    });
}

// Writes each line into every file as it comes and flushes it, so that a crash leaves everything
// up to it.
void start_recording(std::vector<File> files) {
    recording_start(
        [files](const std::string& line) {
            for (const File& file : files) {
                std::fputs(line.c_str(), file.get());
                std::fflush(file.get());
            }
        },
        game_check_words, recording_start_lines());
}

// Leaves the newest `keep` recordings of the folder (their names sort by date and time).
void keep_newest(const fs::path& folder, int keep) {
    std::error_code error;
    std::vector<fs::path> recordings;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == RECORDING_SUFFIX) {
            recordings.push_back(entry.path());
        }
    }
    std::sort(recordings.begin(), recordings.end());
    for (size_t i = 0; i + keep < recordings.size(); ++i) {
        fs::remove(recordings[i], error);
    }
}

// A fresh folder for the replay, with a copy of the image library and the score file the
// recording started with (a copy of the current folder's, when the recording does not say).
bool enter_replay_folder(const RecordedStart& start) {
    std::error_code error;
    const fs::path from = fs::current_path(error);
    std::string pattern = (fs::temp_directory_path(error) / "vorka-replay-XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    const fs::path folder = pattern;
    auto copy = [&](const char* name) {
        if (fs::exists(from / name, error)) {
            fs::copy_file(from / name, folder / name, error);
        }
    };
    copy("vorka.img");
    if (start.scores == RecordedStart::Scores::unknown) {
        copy("vorka.dat");
    } else if (!write_recorded_scores(start, folder.string())) {
        return false;
    }
    fs::current_path(folder, error);
    return !error;
}

void leave_replay_folder() {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (!error && folder.filename().string().rfind("vorka-replay-", 0) == 0) {
        fs::current_path(folder.parent_path(), error);
        fs::remove_all(folder, error);
    }
}

}  // namespace

void record_session(SdlBackend& backend, const std::string& also_to) {
    std::string name = calendar_text(backend.calendar_start_us() / 1000000 * 1000000);
    std::replace(name.begin(), name.end(), ':', '-');
    backend.set_display_opened([name, also_to] {
        std::vector<File> files;
        if (!also_to.empty()) {
            if (File file = open_for_writing(also_to)) {
                files.push_back(file);
            } else {
                std::fprintf(stderr, "vorka: cannot write the recording %s\n", also_to.c_str());
            }
        }
        // The player's own copy: trouble with it is not worth a word.
        std::error_code error;
        fs::create_directories(REPLAYS_FOLDER, error);
        if (File file =
                open_for_writing((fs::path(REPLAYS_FOLDER) / (name + RECORDING_SUFFIX)).string())) {
            files.push_back(file);
        }
        keep_newest(REPLAYS_FOLDER, REPLAYS_KEPT);
        start_recording(std::move(files));
    });
}

namespace {

// Sets the backend up to replay the text of a recording; name says which in a message.
int replay_text(SdlBackend& backend, const std::string& text, const std::string& name) {
    const ParsedScript script = parse_script(text);
    if (script.error_line != 0) {
        std::fprintf(stderr, "vorka: %s: line %d: %s\n", name.c_str(), script.error_line,
                     script.error.c_str());
        return 2;
    }
    ReplayPlan plan = plan_replay(script, backend.calendar_start_us());
    warn_of_another_library(plan.start, "vorka.img", "vorka");
    if (!enter_replay_folder(plan.start)) {
        std::fputs("vorka: cannot make a folder for the replay\n", stderr);
        return 2;
    }
    backend.replay(std::move(plan.input), plan.calendar_start_us);
    backend.set_exit_check([expected = plan.expected, recorded_by = script.recorded_by](int code) {
        leave_replay_folder();
        return checked_exit_code(code, expected, "vorka", recorded_by);
    });
    return 0;
}

}  // namespace

int replay_session(SdlBackend& backend, const std::string& path) {
    std::string text;
    std::string why;
    if (!read_regular_file(path, RECORDING_MAX_BYTES, text, why)) {
        std::fprintf(stderr, "vorka: cannot read %s: %s\n", quoted_word(path).c_str(), why.c_str());
        return 2;
    }
    return replay_text(backend, text, quoted_word(path));
}

int replay_demo(SdlBackend& backend) {
    return replay_text(backend, DEMO_RECORDING, "the demo");
}
