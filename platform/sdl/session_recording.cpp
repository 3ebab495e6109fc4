// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/session_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/front_end/live_backend.h"
#include "platform/front_end/replay_setup.h"
#include "platform/random.h"
#include "platform/regular_file.h"
#include "platform/sdl/demo_recording.h"
#include "platform/sdl/replay_folder.h"
#include "platform/session_recorder.h"
#include "recording/private_folder.h"
#include "recording/recording_limits.h"
#include "recording/recording_link.h"
#include "recording/recording_start.h"
#include "recording/script_parser.h"
#include "recording/session_check.h"

namespace fs = std::filesystem;

namespace {

using File = std::shared_ptr<std::FILE>;

File file_of(int fd) {
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (file == nullptr && fd >= 0) {
        ::close(fd);
    }
    return File(file, [](std::FILE* f) {
        if (f != nullptr) {
            std::fclose(f);
        }
    });
}

// The file the player named: never through a link, and only over a regular file.
File open_named_recording(const std::string& path) {
    std::string why;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        fd = -1;
    }
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        std::fprintf(stderr, "vorka: cannot write the recording %s: %s\n",
                     quoted_word(path).c_str(),
                     errno == ELOOP    ? "it is a symbolic link"
                     : errno == EINVAL ? "it is not a regular file"
                                       : std::strerror(errno));
    }
    return file_of(fd);
}

// A file the session is recorded into, with its name for a message.
struct RecordingFile {
    File file;
    std::string name;
};

// Writes each line into every file as it comes and flushes it, so that a crash leaves everything
// up to it. A file that takes a line no more (a full disk) is said once and written no more.
void start_recording(std::vector<RecordingFile> files) {
    auto writable = std::make_shared<std::vector<RecordingFile>>(std::move(files));
    recording_start(
        [writable](const std::string& line) {
            std::erase_if(*writable, [&line](const RecordingFile& to) {
                if (std::fputs(line.c_str(), to.file.get()) >= 0 &&
                    std::fflush(to.file.get()) == 0) {
                    return false;
                }
                std::fprintf(stderr,
                             "vorka: cannot write the recording %s: %s; the rest of the session "
                             "is not recorded there\n",
                             to.name.c_str(), std::strerror(errno));
                return true;
            });
        },
        game_check_words, recording_start_lines());
}

// The folder of the recordings, made with the folders above it if missing; -1 when it is a link
// or cannot be had.
int open_replays_folder(const fs::path& replays) {
    std::error_code error;
    fs::create_directories(replays.parent_path(), error);
    ::mkdir(replays.c_str(), 0755);
    const int fd = ::open(replays.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        std::fprintf(stderr,
                     "vorka: %s is not a folder of its own; the session is not kept there\n",
                     replays.c_str());
    }
    return fd;
}

constexpr const char* REPLAY_FOLDER_PREFIX = "vorka-replay-";
const std::vector<std::string> REPLAYED_FILES = {"vorka.img", "vorka.dat"};

// A fresh private folder for the replay, locked for as long as the program runs (its lock is
// never let go), with a copy of the image library and the score file the recording started with
// (a copy of the current folder's, when the recording does not say).
bool enter_replay_folder(const RecordedStart& start) {
    std::error_code error;
    const fs::path from = fs::current_path(error);
    if (error) {
        return false;
    }
    const fs::path folder = make_private_folder(REPLAY_FOLDER_PREFIX, REPLAYED_FILES).path;
    if (folder.empty()) {
        return false;
    }
    auto copy = [&](const std::string& name) {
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
    if (!error && folder.filename().string().starts_with(REPLAY_FOLDER_PREFIX)) {
        fs::current_path(folder.parent_path(), error);
        fs::remove_all(folder, error);
    }
}

}  // namespace

void record_session(LiveBackend& backend, const fs::path& replays, const std::string& also_to) {
    std::string stamp = calendar_text(backend.calendar_start_us() / 1000000 * 1000000);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    struct KeptRecording {
        std::string file_name;  // empty: none was made
        struct stat made {};
    };
    auto kept = std::make_shared<KeptRecording>();
    backend.set_display_opened([stamp, replays, also_to, kept] {
        std::vector<RecordingFile> files;
        if (!also_to.empty()) {
            if (File file = open_named_recording(also_to)) {
                files.push_back({file, quoted_word(also_to)});
            }
        }
        if (const int folder = open_replays_folder(replays); folder >= 0) {
            const NewRecording made = create_recording(folder, stamp);
            if (made.fd < 0) {
                std::fprintf(stderr, "vorka: cannot make a recording in %s: %s\n", replays.c_str(),
                             std::strerror(errno));
            }
            if (made.fd >= 0 && ::fstat(made.fd, &kept->made) == 0) {
                kept->file_name = made.file_name;
            }
            if (File file = file_of(made.fd)) {
                files.push_back({file, (replays / made.file_name).string()});
                rotate_recordings(folder, made.file_name, REPLAYS_KEPT);
            }
            ::close(folder);
        }
        start_recording(std::move(files));
    });
    // Port: a session in which no game was started is not kept, so that quick launches never
    // push the games out of the folder.
    backend.set_exit_check([replays, kept](int code) {
        const int folder =
            kept->file_name.empty() || random_seeded()
                ? -1
                : ::open(replays.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat now {};
        if (folder >= 0 &&
            ::fstatat(folder, kept->file_name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == kept->made.st_dev && now.st_ino == kept->made.st_ino) {
            ::unlinkat(folder, kept->file_name.c_str(), 0);
        }
        if (folder >= 0) {
            ::close(folder);
        }
        return code;
    });
}

namespace {

// Sets the backend up to replay the text of a recording; name says which in a message.
int replay_text(LiveBackend& backend, std::string text, const std::string& name) {
    const auto can_replay = [] {
        // Port: refused before any window opens, as the game would only say it cannot start.
        std::string why;
        const int library = open_regular_file("vorka.img", O_RDONLY, why);
        if (library < 0) {
            std::fprintf(stderr, "vorka: cannot replay without vorka.img in this folder: %s\n",
                         why.c_str());
            return false;
        }
        ::close(library);
        return true;
    };
    return set_up_replay(backend, std::move(text), "vorka: " + name,
                         ReplayFiles{can_replay, enter_replay_folder, leave_replay_folder});
}

}  // namespace

int replay_session(LiveBackend& backend, const std::string& path) {
    std::string text;
    std::string why;
    if (is_recording_link(path)) {
        if (!read_recording_link(path, text, why)) {
            std::fprintf(stderr, "vorka: %s\n", why.c_str());
            return 2;
        }
        return replay_text(backend, std::move(text), "the link");
    }
    if (!read_regular_file(path, RECORDING_MAX_BYTES, text, why)) {
        std::fprintf(stderr, "vorka: cannot read %s: %s\n", quoted_word(path).c_str(), why.c_str());
        return 2;
    }
    return replay_text(backend, std::move(text), quoted_word(path));
}

int replay_demo(LiveBackend& backend) {
    return replay_text(backend, DEMO_RECORDING, "the demo");
}
