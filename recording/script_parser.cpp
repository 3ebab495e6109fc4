// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording/script_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/keyboard.h"
#include "scores/score_file.h"

namespace {

// Turns the text of a script into typed lines in one pass. parse_script cuts the text at newlines,
// splits each line into words and lets the small parsers here check the arguments. Keys and words
// are gathered in ParsedScript, where a line refers to them by first index and count, while scores
// and library lines fill its start instead. The order is fixed: clock first, then scores and
// library, then everything else. The first line that cannot be read ends the parse, and the result
// then holds only its number and the reason.
bool parse_int(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Days since 1970-01-01 in the Gregorian calendar. Years are counted from March, so that a leap
// day falls at the end of one; January and February belong to the year before. For 1970-01-01 that
// gives year 1969, era 4, year_of_era 369, day_of_year 306 and day_of_era 135080, and 4 * 146097 +
// 135080 - 719468 is 0.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    // March is month 0 here. The five months from March to July have 153 days, and the rounded
    // division spreads them as 31, 30, 31, 30, 31: April 1 gives (153 + 2) / 5 = 31.
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// A fraction of a second of up to six digits as microseconds, rounded to the nearest; empty when
// it is not all digits.
std::optional<int64_t> parse_fraction_us(const std::string& digits) {
    // An empty text passes this test and counts as 0.
    if (digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int64_t us = 0;
    for (size_t i = 0; i < 6; ++i) {
        // Missing digits count as zeros, so "25" gives 250000.
        us = us * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    // Past the sixth digit: to the nearest microsecond, a half upwards.
    if (digits.size() > 6 && digits[6] >= '5') {
        // This may carry to a whole second: "9999995" gives 1000000, which parse_seconds simply
        // adds to its seconds.
        ++us;
    }
    return us;
}

// Microseconds since 1970-01-01T00:00:00, with no time zone applied. The length is 19 without a
// fraction, or 21 to 26 with one to six digits; 20 would be a point with nothing after it.
std::optional<int64_t> parse_calendar(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SS, then optionally .ffffff
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || (text.size() > 19 && text[19] != '.') ||
        text.size() > 26 || text.size() == 20) {
        return std::nullopt;
    }
    int64_t year;
    int64_t month;
    int64_t day;
    int64_t hour;
    int64_t minute;
    int64_t second;
    // parse_int wants the whole field used up, so a field of one digit and a stray character
    // fails. The ranges also keep the sums below far inside 64 bits.
    if (!parse_int(text.substr(0, 4), 1980, 9999, year) ||
        !parse_int(text.substr(5, 2), 1, 12, month) || !parse_int(text.substr(8, 2), 1, 31, day) ||
        !parse_int(text.substr(11, 2), 0, 23, hour) ||
        !parse_int(text.substr(14, 2), 0, 59, minute) ||
        !parse_int(text.substr(17, 2), 0, 59, second)) {
        return std::nullopt;
    }
    const auto fraction = parse_fraction_us(text.size() > 19 ? text.substr(20) : "");
    if (!fraction) {
        return std::nullopt;
    }
    const int64_t seconds =
        days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * 1000000 + *fraction;
}

// A decimal number of seconds, not negative, at most about a day of play per line, as
// microseconds rounded to the nearest.
std::optional<int64_t> parse_seconds(const std::string& text) {
    // Without a point, find gives npos and whole takes all of the text. "5." and ".5" are both
    // numbers, but "." alone is not. A second point ends up in the fraction, which is then
    // refused.
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.size() + fraction.size() == 0 ||
        whole.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int64_t seconds = 0;
    for (const char digit : whole) {
        // The cap keeps a long row of digits from overflowing, and lies above the limit tested
        // below, so that such a number is still refused.
        seconds = std::min<int64_t>(seconds * 10 + (digit - '0'), 10000000);
    }
    const auto us = parse_fraction_us(fraction);
    // The limit is exactly 1000000 seconds: "1000000.0" passes and "1000000.5" does not.
    if (!us || seconds > 1000000 || (seconds == 1000000 && *us > 0)) {
        return std::nullopt;
    }
    return seconds * 1000000 + *us;
}

// The words of a line, split at white space. (No streams: the web page links the parser, and
// they would weigh more than the rest of the game.)
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    for (;;) {
        // isspace is undefined for negative values, hence the cast for bytes above 127. A carriage
        // return is white space too, so lines ending in CR LF read the same.
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) != 0) {
            ++at;
        }
        if (at == line.size()) {
            return words;
        }
        const size_t start = at;
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) == 0) {
            ++at;
        }
        words.emplace_back(line.substr(start, at - start));
    }
}

// Bytes written as two lower- or upper-case hex digits each; empty when they are not.
std::optional<std::string> parse_hex(const std::string& text) {
    // An empty text passes and gives no bytes; the callers check the length themselves.
    if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != text.npos) {
        return std::nullopt;
    }
    auto nibble = [](char digit) {
        return std::isdigit(static_cast<unsigned char>(digit)) != 0
                   ? digit - '0'
                   : std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10;
    };
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        // "1f" gives 1 * 16 + 15 = 31.
        bytes += static_cast<char>(nibble(text[i]) * 16 + nibble(text[i + 1]));
    }
    return bytes;
}

// A scores or library line into start; an error, or empty.
std::string parse_start_line(const std::string& command, const std::vector<std::string>& args,
                             RecordedStart& start) {
    if (command == "scores") {
        // The value unknown also serves as the mark that no scores line has been read yet.
        if (start.scores != RecordedStart::Scores::unknown) {
            return "scores comes once";
        }
        if (args.size() == 1 && args[0] == "none") {
            start.scores = RecordedStart::Scores::none;
            return {};
        }
        // A wrong number of arguments takes the same way out as bad hex, so one message covers
        // both.
        const auto bytes = args.size() == 1 ? parse_hex(args[0]) : std::nullopt;
        if (!bytes || bytes->size() != scores::SCORE_ENTRIES * scores::SCORE_ENTRY_BYTES) {
            return "scores wants none or the 260 bytes of the table in hex";
        }
        start.scores = RecordedStart::Scores::table;
        start.score_bytes = *bytes;
        return {};
    }
    if (!start.library.empty()) {
        return "library comes once";
    }
    // parse_hex only checks the digits here; the name is kept as text.
    if (args.size() != 1 || args[0].size() != 16 || !parse_hex(args[0])) {
        return "library wants its name, 16 hex digits";
    }
    start.library = args[0];
    return {};
}

// The words of a recording's heading, "# vorka VERSION, recording format N: ...", between "# "
// and the colon; empty for any other line, or one too long or not printable.
std::string heading_words(std::string_view line) {
    constexpr std::string_view PREFIX = "# vorka ";
    constexpr size_t LONGEST = 80;
    const size_t colon = line.find(':');
    if (!line.starts_with(PREFIX) || colon == std::string_view::npos || colon > LONGEST) {
        return {};
    }
    // The prefix has no colon and takes 8 characters, so colon is at least 8 and the length cannot
    // wrap below zero.
    const std::string_view words = line.substr(2, colon - 2);
    for (const char c : words) {
        // Where char is signed, bytes above 127 are negative and fail the first test; where it is
        // not, they fail the second.
        if (c < ' ' || c > '~') {
            return {};
        }
    }
    if (words.find(", recording format ") == std::string_view::npos) {
        return {};
    }
    return std::string(words);
}

// A name for a file of the output folder: no '/' that could leave it, no "..", nothing unprintable.
bool is_plain_file_name(const std::string& name) {
    // Two points are refused anywhere, so "a..b" fails too. Bytes from 128 up pass, which lets
    // UTF-8 names through.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos &&
           std::none_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 32 || byte == 127;
           });
}

}  // namespace

std::string quoted_word(std::string_view word) {
    constexpr size_t SHOWN_BYTES = 40;
    std::string quoted = "'";
    for (size_t i = 0; i < word.size() && i < SHOWN_BYTES; ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        // Backslash and quote are escaped as well, so that the escapes and the end of the word
        // stay unambiguous: a byte 7 shows as \x07, a backslash as \x5c.
        if (byte < 32 || byte >= 127 || byte == '\\' || byte == '\'') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(byte);
        }
    }
    // The length told is that of the word itself, not of its escaped form.
    quoted += word.size() > SHOWN_BYTES ? "'... (" + std::to_string(word.size()) + " bytes)" : "'";
    return quoted;
}

// A text that is empty or has only comments is no error and gives no lines.
ParsedScript parse_script(const std::string& text) {
    ParsedScript script;
    int number = 0;
    int64_t total_us = 0;
    // number is captured by reference, so the error names the line being read at the call.
    // Starting from a fresh ParsedScript drops everything gathered before.
    auto fail = [&](const std::string& why) {
        ParsedScript failed;
        failed.error_line = number;
        failed.error = why;
        return failed;
    };
    auto add_text = [&](ScriptLine::Kind kind, const std::string& words) {
        // The offset must be taken before the words are appended, as it is where they will begin.
        script.lines.push_back(ScriptLine{kind, 0, static_cast<uint32_t>(script.text.size()),
                                          static_cast<uint32_t>(words.size())});
        script.text += words;
    };
    std::vector<std::string> args;
    for (size_t start = 0; start < text.size();) {
        // Without a newline at the end, find gives npos and the last line runs to the end of the
        // text. A final newline adds no extra line.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw(text.data() + start, end - start);
        start = end + 1;
        ++number;
        args = words_of(raw);
        if (number == 1) {
            script.recorded_by = heading_words(raw);
        }
        // words_of gives no empty words, so the first character exists. A '#' further along a line
        // is part of an ordinary word.
        if (args.empty() || args[0][0] == '#') {
            continue;
        }
        const std::string command = args[0];
        args.erase(args.begin());
        // Scores and library lines add nothing to lines, so they may follow the clock in either
        // order.
        const bool only_clock_before =
            script.lines.empty() ||
            (script.lines.size() == 1 && script.lines[0].kind == ScriptLine::Kind::clock);
        if (command == "scores" || command == "library") {
            if (!only_clock_before) {
                return fail(command + " must come before every line but clock");
            }
            if (const std::string why = parse_start_line(command, args, script.start);
                !why.empty()) {
                return fail(why);
            }
            continue;
        }
        if (command == "clock") {
            // Since scores and library leave no trace in lines, start has to be asked for them.
            if (!script.lines.empty() || script.start.scores != RecordedStart::Scores::unknown ||
                !script.start.library.empty()) {
                return fail("clock must come before every other line");
            }
            // Despite its name, seconds holds microseconds, the unit of ScriptLine::value for a
            // clock.
            auto seconds = args.size() == 1 ? parse_calendar(args[0]) : std::nullopt;
            if (!seconds) {
                return fail("clock wants YYYY-MM-DDTHH:MM:SS or YYYY-MM-DDTHH:MM:SS.ffffff");
            }
            script.lines.push_back(ScriptLine{ScriptLine::Kind::clock, *seconds});
        } else if (command == "key") {
            // first is the index the line's first key will get, so it is set before any key is
            // added.
            ScriptLine line{ScriptLine::Kind::key, 0, static_cast<uint32_t>(script.keys.size()), 0};
            for (const std::string& name : args) {
                auto key = pc_key_named(name);
                if (!key) {
                    return fail("unknown key " + quoted_word(name));
                }
                script.keys.push_back(*key);
                ++line.count;
            }
            if (line.count == 0) {
                return fail("key wants at least one key");
            }
            script.lines.push_back(line);
        } else if (command == "wait") {
            auto duration = args.size() == 1 ? parse_seconds(args[0]) : std::nullopt;
            if (!duration) {
                return fail("wait wants a number of seconds");
            }
            // Mended: the sum of the waits is bounded, as it is a moment of the emulated clock.
            if (*duration > SCRIPT_MAX_US - total_us) {
                return fail("the waits add up to more than " +
                            std::to_string(SCRIPT_MAX_US / 1000000) + " seconds");
            }
            // The check above subtracts instead of adding, so the total is known to fit before it
            // is formed. It takes 1000 waits of the longest kind to reach the limit.
            total_us += *duration;
            script.lines.push_back(ScriptLine{ScriptLine::Kind::wait, *duration});
        } else if (command == "snap" || command == "state") {
            if (args.size() != 1) {
                return fail(command + " wants one file name");
            }
            if (!is_plain_file_name(args[0])) {
                return fail(command +
                            " wants a file name of the output folder, without '/' or '..', not " +
                            quoted_word(args[0]));
            }
            add_text(command == "snap" ? ScriptLine::Kind::snap : ScriptLine::Kind::state, args[0]);
        } else if (command == "close") {
            if (!args.empty()) {
                return fail("close takes nothing");
            }
            script.lines.push_back(ScriptLine{ScriptLine::Kind::close});
        } else if (command == "expect") {
            std::string words;
            for (const std::string& word : args) {
                // The words are joined again with single blanks, because the check compares the
                // text exactly and the script's own spacing must not count.
                words += (words.empty() ? "" : " ") + word;
            }
            if (words.empty()) {
                return fail("expect wants the words of the final state");
            }
            add_text(ScriptLine::Kind::expect, words);
        } else {
            return fail("unknown command " + quoted_word(command));
        }
        // Each command that gets here has added exactly one entry to lines, so both vectors keep
        // the same length and index.
        script.line_numbers.push_back(number);
    }
    return script;
}
