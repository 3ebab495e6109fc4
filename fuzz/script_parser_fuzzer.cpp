// SPDX-License-Identifier: GPL-2.0-or-later
// The vorka-script parser on any text. It answers either the lines it read, each with its line
// number in increasing order, or the number of the first line it cannot read with a reason and no
// lines; each key it read is the key its name gives on a line of its own.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_session.h"
#include "recording/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = parse_script(text);
    if (script.error_line != 0) {
        FUZZ_CHECK(script.error_line > 0 && !script.error.empty());
        FUZZ_CHECK(script.lines.empty() && script.line_numbers.empty());
        return 0;
    }
    FUZZ_CHECK(script.error.empty());
    FUZZ_CHECK(script.lines.size() == script.line_numbers.size());
    for (size_t i = 0; i < script.line_numbers.size(); ++i) {
        FUZZ_CHECK(script.line_numbers[i] > (i == 0 ? 0 : script.line_numbers[i - 1]));
        const ScriptLine& line = script.lines[i];
        FUZZ_CHECK(line.kind != ScriptLine::Kind::clock || i == 0);
        FUZZ_CHECK(line.kind != ScriptLine::Kind::wait || line.value >= 0);
        FUZZ_CHECK(line.kind != ScriptLine::Kind::key || line.count > 0);
    }

    // Each word of a key line names the key that was read for it.
    std::istringstream lines(text);
    std::string raw;
    size_t next = 0;
    for (int number = 1; std::getline(lines, raw) && next < script.lines.size(); ++number) {
        if (number != script.line_numbers[next]) {
            continue;
        }
        const ScriptLine& line = script.lines[next++];
        if (line.kind != ScriptLine::Kind::key) {
            continue;
        }
        std::istringstream words(raw);
        std::string word;
        words >> word;  // "key"
        for (const PcKey& key : script.keys_of(line)) {
            FUZZ_CHECK(words >> word);
            const auto named = pc_key_named(word);
            FUZZ_CHECK(named && named->character == key.character && named->scan == key.scan);
        }
        FUZZ_CHECK(!(words >> word));
    }
    FUZZ_CHECK(next == script.lines.size());
    return 0;
}
