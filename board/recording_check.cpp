// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/recording_check.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "recording/script_parser.h"

// Screens a submission's name and recording, giving the first problem found as text, or nullopt
// when there is none, and reduces a recording to a hash. The script parser does the reading for
// the check, and its error text goes through printable_excerpt before it enters a reason. The hash
// works on the raw text by itself, without the parser.
std::optional<std::string> name_problem(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME_CHARACTERS) {
        return "a name is 1 to 16 characters";
    }
    for (const char c : name) {
        if (c < 0x20 || c > 0x7e) {
            return "a name is printable ASCII characters";
        }
    }
    // The empty name has returned above, so front and back have a character to read.
    if (name.front() == ' ' || name.back() == ' ') {
        return "a name neither starts nor ends with a space";
    }
    return std::nullopt;
}

// The size is tested first, so that an oversized recording is never parsed.
std::optional<std::string> recording_problem(const std::string& recording) {
    if (recording.size() > MAX_RECORDING_BYTES) {
        return "a recording is at most 1 MB";
    }
    const ParsedScript script = parse_script(recording);
    if (script.error_line != 0) {
        return "line " + std::to_string(script.error_line) + ": " + printable_excerpt(script.error);
    }
    bool has_expect = false;
    for (size_t i = 0; i < script.lines.size(); ++i) {
        const ScriptLine::Kind kind = script.lines[i].kind;
        if (kind == ScriptLine::Kind::snap || kind == ScriptLine::Kind::state) {
            return "line " + std::to_string(script.line_numbers[i]) +
                   ": a recording for the board writes no files (snap, state)";
        }
        has_expect = has_expect || kind == ScriptLine::Kind::expect;
    }
    if (!has_expect) {
        return "the recording has no expect line: only a recording that states its end can be "
               "proven";
    }
    return std::nullopt;
}

std::string printable_excerpt(const std::string& text, size_t max_characters) {
    std::string out;
    for (const char c : text) {
        // Tested before a byte is added, so the dots come only when text is left over: with a
        // limit of 3, "abc" stays whole and "abcd" becomes "abc...".
        if (out.size() == max_characters) {
            out += "...";
            break;
        }
        out += c >= 0x20 && c <= 0x7e ? c : '?';
    }
    return out;
}

// Each kept line is given one newline, so CRLF ends or a missing last newline do not change the
// hash. Spaces inside a line still count: "a  b" and "a b" differ.
std::string recording_hash(const std::string& recording) {
    std::string lines;
    size_t start = 0;
    while (start < recording.size()) {
        size_t end = recording.find('\n', start);
        if (end == std::string::npos) {
            end = recording.size();
        }
        size_t last = end;
        while (last > start && (recording[last - 1] == '\r' || recording[last - 1] == ' ' ||
                                recording[last - 1] == '\t')) {
            --last;
        }
        size_t first = start;
        while (first < last && (recording[first] == ' ' || recording[first] == '\t')) {
            ++first;
        }
        if (first < last && recording[first] != '#') {
            lines.append(recording, first, last - first);
            lines += '\n';
        }
        // After a last line without a newline this is size + 1, which ends the loop.
        start = end + 1;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(lines.data(), lines.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static const char* const HEX = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: byte 0xa7 gives "a7".
        hex += HEX[digest[i] >> 4];
        hex += HEX[digest[i] & 15];
    }
    return hex;
}
