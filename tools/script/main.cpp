// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-script [--output FOLDER] [--final-state FILE] SCRIPT: the game on the headless backend,
// driven by a script (a file, or a recording's link to the page).
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/regular_file.h"
#include "recording/recording_limits.h"
#include "recording/recording_link.h"
#include "recording/script_parser.h"
#include "tools/script/script_runner.h"

namespace {

constexpr const char* USAGE = "usage: vorka-script [--output FOLDER] [--final-state FILE] SCRIPT\n";

}  // namespace

// Every failure met here, from a bad argument to a script that does not parse, returns 2 before
// the game is started; after that the exit code is whatever run_script gives.
int main(int argc, char** argv) {
    std::string output = ".";
    std::string final_state_path;
    std::string script_path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The bound on i keeps argv[++i] inside the list: an --output that is the last word
        // matches none of the branches and ends in the usage message.
        if (argument == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else if (argument.starts_with("--output=")) {
            // 9 is the length of "--output=". With nothing after it the folder name is empty,
            // which the check after the loop refuses.
            output = argument.substr(9);
        } else if (argument == "--final-state" && i + 1 < argc) {
            final_state_path = argv[++i];
        } else if (script_path.empty() && !argument.starts_with("--")) {
            // Only the first bare word is taken as the script; a second one finds script_path
            // filled and falls through to the usage message, as does an unknown word starting with
            // "--".
            script_path = argument;
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (script_path.empty() || output.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string text;
    std::string why;
    if (is_recording_link(script_path)) {
        if (!read_recording_link(script_path, text, why)) {
            std::fprintf(stderr, "vorka-script: %s\n", why.c_str());
            return 2;
        }
    } else if (!read_regular_file(script_path, RECORDING_MAX_BYTES, text, why)) {
        std::fprintf(stderr, "vorka-script: cannot read %s: %s\n", quoted_word(script_path).c_str(),
                     why.c_str());
        return 2;
    }
    // Opened before the script is parsed, so an unusable folder is reported even for a script
    // without snap or state lines. It stays open in this frame for as long as run_script writes
    // through it.
    const OutputFolder folder(output);
    if (!folder.valid()) {
        std::fprintf(stderr, "vorka-script: %s is not a folder to write into\n",
                     quoted_word(output).c_str());
        return 2;
    }
    const ParsedScript script = parse_script(text);
    text = std::string();  // the script's text is not needed while it runs
    // Lines are counted from 1, so 0 can stand for a script without an error.
    if (script.error_line != 0) {
        std::fprintf(stderr, "vorka-script: line %d: %s\n", script.error_line,
                     script.error.c_str());
        return 2;
    }
    return run_script(script, folder, final_state_path);
}
