// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh empty folder that is the current directory for the life of the object.
#pragma once

#include <filesystem>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
