/*
 * Turns the text of a script into a list of typed lines, or into the number and reason of the
 * first line that is wrong. Each text line is split at white space; its first word picks the
 * command, and the small parsers above the main loop turn the other words into numbers, times or
 * keys, giving an empty result for what they do not accept. The main loop alone words the errors
 * and stops at the first. Clock values are kept in seconds and wait values in microseconds, in the
 * same field.
 */
#include "tools/script/script_parser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/keyboard.h"

namespace {

struct NamedKey {
    const char* name;
    ScriptKey key;
};

// Named keys as the BIOS gives them, with NumLock off.
constexpr std::array<NamedKey, 13> named_keys = {{
    {"Enter", {13, SCAN_ENTER}},
    {"Esc", {27, SCAN_ESC}},
    {"Space", {32, SCAN_SPACE}},
    {"Backspace", {8, SCAN_BACKSPACE}},
    {"Tab", {9, SCAN_TAB}},
    {"Up", {0, SCAN_UP}},
    {"Down", {0, SCAN_DOWN}},
    {"Left", {0, SCAN_LEFT}},
    {"Right", {0, SCAN_RIGHT}},
    {"Home", {0, SCAN_HOME}},
    {"End", {0, SCAN_END}},
    {"PgUp", {0, SCAN_PAGE_UP}},
    {"PgDn", {0, SCAN_PAGE_DOWN}},
}};

// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and ptr ==
// end refuses "12x". On a false return value may already have been overwritten, as when the number
// is read but lies outside low to high.
bool parse_int(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Days from 1970-01-01 in the Gregorian calendar. Years are counted from March, which puts the
// leap day last, and grouped in eras of 400 years, each 146097 days long. For 1970-01-01 the year
// becomes 1969, era 4, year_of_era 369, day_of_year 306 and day_of_era 135080; 4 * 146097 + 135080
// is 719468, which the last line brings to 0.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    // Turns the month into 0 for March up to 11 for February; (153 * m + 2) / 5 is then the number
    // of days before it. April is 1 and gives 31, May is 2 and gives 61.
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// Seconds from 1970-01-01T00:00:00 with no time zone applied. The length is tested first, so the
// fixed positions read after it exist.
std::optional<int64_t> parse_calendar(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int64_t year;
    int64_t month;
    int64_t day;
    int64_t hour;
    int64_t minute;
    int64_t second;
    if (!parse_int(text.substr(0, 4), 1980, 9999, year) ||
        !parse_int(text.substr(5, 2), 1, 12, month) || !parse_int(text.substr(8, 2), 1, 31, day) ||
        !parse_int(text.substr(11, 2), 0, 23, hour) ||
        !parse_int(text.substr(14, 2), 0, 59, minute) ||
        !parse_int(text.substr(17, 2), 0, 59, second)) {
        return std::nullopt;
    }
    return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// A decimal number of seconds, not negative, at most about a day of play per line.
std::optional<int64_t> parse_seconds(const std::string& text) {
    // Only digits and one point get through, which keeps out the signs, exponents, hexadecimal and
    // "inf" that strtod would accept. "5." and ".5" both pass.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".") {
        return std::nullopt;
    }
    // strtod never throws: a value too small for a double reads as 0, one too large as infinity.
    const double seconds = std::strtod(text.c_str(), nullptr);
    // Written as a negation so that a value that does not compare, as well as infinity, is refused
    // before the conversion to an integer.
    if (!(seconds <= 1e6)) {
        return std::nullopt;
    }
    // Kept in whole microseconds, rounded rather than cut: "1.5" becomes 1500000, and "0.0000004"
    // becomes 0.
    return static_cast<int64_t>(std::llround(seconds * 1e6));
}

}  // namespace

// Tries three forms in turn: a single printable character, which gets scan code 0; a name from the
// table, matched with its exact case; and "code:C:S" with both numbers in decimal.
std::optional<ScriptKey> parse_script_key(const std::string& name) {
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        return ScriptKey{static_cast<uint8_t>(name[0]), 0};
    }
    for (const NamedKey& named : named_keys) {
        if (name == named.name) {
            return named.key;
        }
    }
    if (name.rfind("code:", 0) == 0) {
        // The search starts after the five characters of "code:", so it finds the second colon:
        // "code:0:72" gives character 0 and scan 72. The range 0 to 255 lets both casts to a byte
        // keep the value.
        const size_t colon = name.find(':', 5);
        int64_t character;
        int64_t scan;
        if (colon != std::string::npos && parse_int(name.substr(5, colon - 5), 0, 255, character) &&
            parse_int(name.substr(colon + 1), 0, 255, scan)) {
            return ScriptKey{static_cast<uint8_t>(character), static_cast<uint8_t>(scan)};
        }
    }
    return std::nullopt;
}

// On success error_line is left alone, and lines and line_numbers run in step, so the same index
// gives a line and its place in the text.
ParsedScript parse_script(const std::string& text) {
    ParsedScript script;
    std::istringstream input(text);
    std::string raw;
    int number = 0;
    // Reads number by reference, so it reports the line being parsed at the time. The lines
    // already gathered are dropped, and a failed script cannot be run in part.
    auto fail = [&](const std::string& why) {
        script.error_line = number;
        script.error = why;
        script.lines.clear();
        script.line_numbers.clear();
        return script;
    };
    while (std::getline(input, raw)) {
        ++number;
        // getline cuts at the line feed only; without this a file with CRLF endings would keep a
        // carriage return at the end of each line.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        std::istringstream words(raw);
        std::string command;
        // Blank lines and comments are skipped after number has gone up, so errors still name the
        // line as an editor shows it.
        if (!(words >> command) || command[0] == '#') {
            continue;
        }
        std::vector<std::string> args;
        for (std::string word; words >> word;) {
            args.push_back(word);
        }
        if (command == "clock") {
            // A second clock is refused by the same test, since the first one is already in the
            // list.
            if (!script.lines.empty()) {
                return fail("clock must come before every other line");
            }
            auto seconds = args.size() == 1 ? parse_calendar(args[0]) : std::nullopt;
            if (!seconds) {
                return fail("clock wants YYYY-MM-DDTHH:MM:SS");
            }
            script.lines.push_back(ScriptLine{ScriptLine::Kind::clock, *seconds, {}, {}});
        } else if (command == "key") {
            ScriptLine line{ScriptLine::Kind::key, 0, {}, {}};
            for (const std::string& name : args) {
                auto key = parse_script_key(name);
                if (!key) {
                    return fail("unknown key '" + name + "'");
                }
                line.keys.push_back(*key);
            }
            if (line.keys.empty()) {
                return fail("key wants at least one key");
            }
            // The keys keep the order in which the line names them.
            script.lines.push_back(line);
        } else if (command == "wait") {
            auto duration = args.size() == 1 ? parse_seconds(args[0]) : std::nullopt;
            if (!duration) {
                return fail("wait wants a number of seconds");
            }
            script.lines.push_back(ScriptLine{ScriptLine::Kind::wait, *duration, {}, {}});
        } else if (command == "snap" || command == "state") {
            // Words are split at white space, so a file name with a space in it counts as two and
            // is refused.
            if (args.size() != 1) {
                return fail(command + " wants one file name");
            }
            const auto kind = command == "snap" ? ScriptLine::Kind::snap : ScriptLine::Kind::state;
            script.lines.push_back(ScriptLine{kind, 0, {}, args[0]});
        } else {
            return fail("unknown command '" + command + "'");
        }
        // Reached only by a command that has just added exactly one line; this keeps the two lists
        // the same length.
        script.line_numbers.push_back(number);
    }
    return script;
}
