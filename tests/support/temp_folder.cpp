// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <string>

// Saves the old current folder, makes a uniquely named one and enters it; the destructor leaves
// before deleting the folder.
TempFolder::TempFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorka-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // The error code keeps a failed removal from throwing in a destructor.
    std::filesystem::remove_all(path_, ignored);
}
