// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/replay_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace {

// Names, creates, lists and prunes recordings through an open folder descriptor that stays the
// caller's. recording_name_of and recording_file_name translate between a file name and its stamp
// and number. recordings_in uses both to list the names it recognises in order, and
// rotate_recordings deletes from the front of that list.
constexpr const char* SUFFIX = ".vorka";
constexpr const char* STAMP_SHAPE = "dddd-dd-ddTdd-dd-dd";
constexpr int LAST_NUMBER = 999;

bool is_stamp(const std::string& text) {
    const std::string shape = STAMP_SHAPE;
    if (text.size() != shape.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // isdigit is defined only for values of unsigned char and EOF, so a negative char has to
        // be cast first.
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// Stamps of fixed width sort by time as plain text, but numbers must be compared as numbers: as
// text, "-10" would come before "-9".
bool older(const RecordingName& a, const RecordingName& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
}

}  // namespace

std::optional<RecordingName> recording_name_of(const std::string& file_name) {
    const std::string suffix = SUFFIX;
    const size_t stamp_size = std::string(STAMP_SHAPE).size();
    // This length also guarantees that the stem holds a whole stamp, which the substr calls below
    // rely on.
    if (file_name.size() < stamp_size + suffix.size() || !file_name.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string stem = file_name.substr(0, file_name.size() - suffix.size());
    RecordingName name{stem.substr(0, stamp_size), 1};
    if (!is_stamp(name.stamp)) {
        return std::nullopt;
    }
    if (stem.size() == stamp_size) {
        return name;
    }
    // "-N": N from 2, in decimal without leading zeros, as the game writes it.
    const std::string number = stem.substr(stamp_size);
    // A hyphen and one to three digits match LAST_NUMBER. The length is tested first, so number[1]
    // exists when it is read.
    if (number.size() < 2 || number.size() > 4 || number[0] != '-' || number[1] == '0' ||
        !std::all_of(number.begin() + 1, number.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    name.number = std::stoi(number.substr(1));
    // "-1" is refused because the first recording of a second carries no number; two names would
    // otherwise mean the same recording.
    if (name.number < 2) {
        return std::nullopt;
    }
    return name;
}

std::string recording_file_name(const RecordingName& name) {
    return name.stamp + (name.number > 1 ? "-" + std::to_string(name.number) : "") + SUFFIX;
}

NewRecording create_recording(int folder_fd, const std::string& stamp) {
    for (int number = 1; number <= LAST_NUMBER; ++number) {
        const std::string file_name = recording_file_name({stamp, number});
        // O_EXCL makes the test for a free name and its creation one step: of two games started in
        // the same second, one gets EEXIST and goes on to "-2".
        const int fd = ::openat(folder_fd, file_name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            return {fd, file_name};
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

std::vector<std::string> recordings_in(int folder_fd) {
    std::vector<RecordingName> names;
    // closedir also closes the descriptor it reads from, so a duplicate is used. The two share one
    // read position, hence the rewind below: a second listing would otherwise start where the
    // first ended.
    const int listing_fd = ::dup(folder_fd);
    DIR* listing = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (listing == nullptr) {
        if (listing_fd >= 0) {
            ::close(listing_fd);
        }
        return {};
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (const auto name = recording_name_of(entry->d_name)) {
            names.push_back(*name);
        }
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end(), older);
    std::vector<std::string> file_names;
    for (const RecordingName& name : names) {
        file_names.push_back(recording_file_name(name));
    }
    return file_names;
}

void rotate_recordings(int folder_fd, const std::string& current, int keep) {
    std::vector<std::string> others;
    for (const std::string& name : recordings_in(folder_fd)) {
        struct stat status {};
        if (name != current &&
            ::fstatat(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            others.push_back(name);
        }
    }
    // With keep 10, nine others stay beside the current file: of 12 others, i + 9 < 12 holds for i
    // from 0 to 2, and the three oldest go. Adding on the left avoids an unsigned subtraction
    // below zero when there are fewer than nine.
    const size_t kept_others = keep > 0 ? static_cast<size_t>(keep - 1) : 0;
    for (size_t i = 0; i + kept_others < others.size(); ++i) {
        ::unlinkat(folder_fd, others[i].c_str(), 0);
    }
}
