// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the whole program on the headless backend, fed by a parsed script.
#pragma once

#include <string>

#include "recording/script_parser.h"
#include "tools/script/output_folder.h"

// Snap and state lines write into folder. The program's exit code, 0 when the script ran out first,
// 2 when a line could not be carried out (reported on standard error with its number), or 3 when
// the final state is not the one of the script's expect line (reported on standard error). With
// final_state_path, the state of the game when the program ended or was stopped is written there
// as the state line's JSON.
int run_script(const ParsedScript& script, const OutputFolder& folder,
               const std::string& final_state_path = {});
