// SPDX-License-Identifier: GPL-2.0-or-later
// The score file of a replay's folder as the replay found it, put back each time the replay starts
// again (the viewer going back), so that every run of the recording starts from the same table.
#pragma once

#include <optional>
#include <string>

class KeptScoreFile {
  public:
    // A score file larger than this is not kept (the game's own is 260 bytes).
    static constexpr size_t MAX_BYTES = 65536;

    KeptScoreFile() = default;
    // Keeps the file at path as it is now: its bytes, or that there is none.
    explicit KeptScoreFile(std::string path);
    // Puts it back: its bytes written whole, or no file; false when it was not kept or cannot be.
    bool put_back() const;

  private:
    std::string path_;
    bool kept_ = false;
    std::optional<std::string> bytes_;  // empty: there was no file
};
