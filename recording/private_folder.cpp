// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr int ATTEMPTS = 5;
constexpr const char* UNIQUE_PART = "XXXXXX";  // as mkdtemp fills it in

// The WebAssembly build's locks only pretend to lock: there a folder in use cannot be told from
// a stale one. So that build removes none, and names its own folders so that no other program's
// sweep takes them for its kind (prefix and the six characters, nothing between).
#ifdef __EMSCRIPTEN__
constexpr bool LOCKS_HOLD = false;
constexpr const char* UNLOCKED_MARK = "unlocked-";
#else
constexpr bool LOCKS_HOLD = true;
constexpr const char* UNLOCKED_MARK = "";
#endif

bool is_of_kind(const std::string& name, const std::string& prefix) {
    return name.size() == prefix.size() + std::string(UNIQUE_PART).size() &&
           name.starts_with(prefix);
}

std::string temporary_folder() {
    const char* temporary = std::getenv("TMPDIR");
    return temporary != nullptr && *temporary != 0 ? temporary : "/tmp";
}

void remove_stale_folders(const std::string& parent_path, const std::string& prefix,
                          const std::vector<std::string>& files) {
    const int parent = ::open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        return;
    }
    const int listing_fd = ::dup(parent);
    DIR* listing = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (listing == nullptr && listing_fd >= 0) {
        ::close(listing_fd);
    }
    while (const dirent* entry = listing != nullptr ? ::readdir(listing) : nullptr) {
        const std::string name = entry->d_name;
        if (!is_of_kind(name, prefix)) {
            continue;
        }
        const int folder =
            ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (folder >= 0 && ::fstat(folder, &status) == 0 && status.st_uid == ::getuid() &&
            ::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            for (const std::string& file : files) {
                ::unlinkat(folder, file.c_str(), 0);
            }
            ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
        }
        if (folder >= 0) {
            ::close(folder);
        }
    }
    if (listing != nullptr) {
        ::closedir(listing);
    }
    ::close(parent);
}

}  // namespace

PrivateFolder make_private_folder(const std::string& prefix,
                                  const std::vector<std::string>& files) {
    const std::string parent = temporary_folder();
    if (LOCKS_HOLD) {
        remove_stale_folders(parent, prefix, files);
    }
    // Another program's sweep may remove the new folder before it is locked: then it is made anew.
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        std::string path = parent + "/" + prefix + UNLOCKED_MARK + UNIQUE_PART;
        if (::mkdtemp(path.data()) == nullptr) {
            return {};
        }
        const int lock = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (lock >= 0 && ::flock(lock, LOCK_EX) == 0 && ::fstat(lock, &status) == 0 &&
            status.st_nlink > 0) {
            return {path, lock};
        }
        if (lock >= 0) {
            ::close(lock);
        }
        ::rmdir(path.c_str());
    }
    return {};
}

void remove_private_folder(PrivateFolder& folder, const std::vector<std::string>& files) {
    if (folder.lock_fd >= 0) {
        for (const std::string& file : files) {
            ::unlinkat(folder.lock_fd, file.c_str(), 0);
        }
        ::rmdir(folder.path.c_str());
        ::close(folder.lock_fd);
    }
    folder = PrivateFolder{};
}
