// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the vorka-script tool from a test and reads back what it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ToolRun {
    int exit_code;
    std::string output;  // standard output and standard error
};

// Runs vorka-script on the script text in the current folder, with the options before the
// script's name (such as "--output shots").
ToolRun run_tool(const std::string& script_text, const std::string& options = "");
// Runs vorka-script in the current folder with the options and then the argument (a link, a
// file's name).
ToolRun run_tool_on(const std::string& argument, const std::string& options = "");

// The palette index of every pixel of a snapshot, row by row; empty if it cannot be read.
std::vector<uint8_t> read_snapshot(const std::string& path);

std::string read_file(const std::string& path);

// The number in a field of a state file, such as "score"; -1 when it is missing.
long state_number(const std::string& state, const std::string& field);
