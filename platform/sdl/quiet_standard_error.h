// SPDX-License-Identifier: GPL-2.0-or-later
// Standard error sent to /dev/null for a while: libraries tell it why they found no display or
// no sound device, and the game's own message must be the only thing a player sees.
#pragma once

class QuietStandardError {
  public:
    QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError();

  private:
    int saved_;
};
