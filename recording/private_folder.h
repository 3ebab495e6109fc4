// SPDX-License-Identifier: GPL-2.0-or-later
// Private folders in the temporary folder ($TMPDIR, else /tmp) that a replay plays in. Each is
// locked for as long as it is in use, so that one left behind by a program killed before its end
// (kill -9) is told from one in use and removed by the next program that makes one of its kind.
#pragma once

#include <string>
#include <vector>

struct PrivateFolder {
    std::string path;  // empty: none could be made
    int lock_fd = -1;  // the folder, open and locked
};

// A fresh folder named prefix and six random characters, locked. Removes first the stale folders
// of that name's shape: this user's, locked by nobody, and holding no files but those named in
// files (one holding anything else stays).
PrivateFolder make_private_folder(const std::string& prefix, const std::vector<std::string>& files);

// Removes the files named in files from the folder, then the folder, and lets its lock go.
void remove_private_folder(PrivateFolder& folder, const std::vector<std::string>& files);
