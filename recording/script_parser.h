// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of a vorka-script script.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"
#include "recording/recording_start.h"

// One line: a few bytes of its own, its keys or words held by the script, so that memory grows
// with a script's length at a small constant.
struct ScriptLine {
    enum class Kind : uint8_t { clock, key, wait, snap, state, close, expect };
    Kind kind;
    int64_t value = 0;  // clock: calendar microseconds; wait: microseconds
    // key: its keys in ParsedScript::keys; snap, state: the file name in ParsedScript::text;
    // expect: its words there
    uint32_t first = 0;
    uint32_t count = 0;
};

struct ParsedScript {
    RecordedStart start;  // the scores and library lines
    // The build and format that a recording's heading names ("vorka 1.0+g5ad0073, recording
    // format 2"); empty when the first line names none.
    std::string recorded_by;
    std::vector<ScriptLine> lines;  // comments, blank lines and the start's lines left out
    std::vector<int> line_numbers;  // 1-based number of each line in the text
    std::vector<PcKey> keys;
    std::string text;
    int error_line = 0;  // 1-based number of the first line that cannot be read; 0 if none
    std::string error;

    std::span<const PcKey> keys_of(const ScriptLine& line) const {
        return {keys.data() + line.first, line.count};
    }
    std::string text_of(const ScriptLine& line) const {
        return text.substr(line.first, line.count);
    }
};

// The longest a script may last: the sum of its waits, about 31 years.
constexpr int64_t SCRIPT_MAX_US = int64_t{1000000000} * 1000000;

ParsedScript parse_script(const std::string& text);

// A word of a script for a message: in single quotes, each byte that is not printable ASCII (and
// each quote and backslash) as \xNN, cut after 40 bytes with the word's length.
std::string quoted_word(std::string_view word);
