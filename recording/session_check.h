// SPDX-License-Identifier: GPL-2.0-or-later
// A recording's check line: the game's words of it (the final score and a hash of the pit), and
// the check of it when the program ends.
#pragma once

#include <string>

// "score=N pit=HEX": the score of the last game and the FNV-1a hash of pit_grid (its cells,
// x, then y, then layer, one byte each).
std::string game_check_words();

// The program's exit code, or 3 when the final state is not the one expected (said on standard
// error after the program's name, with the build that made the recording, recorded_by, when it is
// another than this one); code itself when nothing is expected.
int checked_exit_code(int code, const std::string& expected, const char* program,
                      const std::string& recorded_by = {});
