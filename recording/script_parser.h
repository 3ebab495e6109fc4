// The lines of a vorka-script script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"
#include "recording/recording_start.h"

struct ScriptLine {
    enum class Kind { clock, key, wait, snap, state, close, expect };
    Kind kind;
    int64_t value = 0;        // clock: calendar microseconds; wait: microseconds
    std::vector<PcKey> keys;  // key
    std::string path;         // snap, state; expect: its words
};

struct ParsedScript {
    RecordedStart start;  // the scores and library lines
    // The build and format that a recording's heading names ("vorka 1.0+g5ad0073, recording
    // format 2"); empty when the first line names none.
    std::string recorded_by;
    std::vector<ScriptLine> lines;  // comments, blank lines and the start's lines left out
    std::vector<int> line_numbers;  // 1-based number of each line in the text
    int error_line = 0;  // 1-based number of the first line that cannot be read; 0 if none
    std::string error;
};

ParsedScript parse_script(const std::string& text);

// A word of a script for a message: in single quotes, each byte that is not printable ASCII (and
// each quote and backslash) as \xNN, cut after 40 bytes with the word's length.
std::string quoted_word(std::string_view word);
