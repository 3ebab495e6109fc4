// SPDX-License-Identifier: GPL-2.0-or-later
// The one folder that a script's snap and state lines write into. A script names only plain
// files of it (the parser refuses '/' and '..'); a link there is never followed, and only a
// regular file is written over.
#pragma once

#include <string>
#include <string_view>

class OutputFolder {
  public:
    // The folder at path, opened once; valid() says whether it could be.
    explicit OutputFolder(const std::string& path);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    bool valid() const { return fd_ >= 0; }

    // Writes the file of that name anew; false with the reason in why when it cannot.
    bool write_file(const std::string& name, std::string_view bytes, std::string& why) const;

  private:
    int fd_;
};
