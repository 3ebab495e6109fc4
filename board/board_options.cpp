// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace {

// Turns the command line into a BoardOptions, starting from the defaults in the struct. A table
// maps each option name to a setter that checks the text and writes its target; the loop walks the
// arguments in pairs and stops at the first name or value that does not fit. What spans several
// options, such as the required paths and the conversion of the memory limit, is settled after the
// loop. The defaults and ranges are written here, in the table and in the struct, so a change to
// one has to be carried to the others.
const char* const USAGE =
    "usage: vorka-board [OPTION...]\n"
    "  --listen ADDRESS          address to listen on (127.0.0.1)\n"
    "  --port N                  port (8100)\n"
    "  --database WHERE          an SQLite file (vorka-board.sqlite), or a PostgreSQL\n"
    "                            connection string (postgresql://...)\n"
    "  --vorka-script PATH       the replay tool (required)\n"
    "  --image PATH              vorka.img for the replays (required)\n"
    "  --temp DIR                where the replays' private folders are made (/tmp)\n"
    "  --name NAME               this board's name in the queue's leases (host:port)\n"
    "  --workers N               replays at once (one per core)\n"
    "  --queue N                 submissions waiting at most; beyond, 429 (1000)\n"
    "  --connections N           connections served at once (64)\n"
    "  --submits-per-minute R    per client address, 0 for no limit (6)\n"
    "  --reads-per-minute R      per client address, 0 for no limit (1200)\n"
    "  --answer-wait S           seconds a submission waits for its verdict (10)\n"
    "  --request-seconds S       seconds to send a whole request, or take an answer (30)\n"
    "  --replay-cpu-seconds N    CPU limit of one replay (20)\n"
    "  --replay-seconds S        wall-clock limit of one replay (60)\n"
    "  --replay-memory-mb N      address-space limit of one replay, 0 for none (512)\n"
    "  --page-origin ORIGIN      a game page allowed to submit from a browser (repeatable)\n"
    "  --page URL                the game page that the board's replay links open\n"
    "The admin token (for DELETE) is read from VORKA_BOARD_ADMIN_TOKEN.\n";

// Writes out only on success, so a refused value leaves the default standing.
bool to_number(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // end == text catches an empty or wordless value, and *end catches a tail as in "10s". The
    // range is tested in the positive and then negated so that "nan", which strtod accepts, is
    // refused too.
    if (end == text || *end != '\0' || !(value >= low && value <= high)) {
        return false;
    }
    out = value;
    return true;
}

// An http or https address without a fragment, of printable characters.
bool page_address(const char* text, std::string& out) {
    const std::string address = text;
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    // The range test refuses spaces, control characters and all bytes beyond ASCII, whether char
    // is signed or not.
    if (!web || address.size() > 2000 || address.find('#') != std::string::npos ||
        !std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 127; })) {
        return false;
    }
    out = address;
    return true;
}

}  // namespace

std::optional<BoardOptions> parse_board_options(int argc, char** argv) {
    BoardOptions options;
    double number = 0;
    // The setters outlive this call, so they take the bounds by value and refer only to variables
    // of parse_board_options, which live as long as the table.
    const auto integer = [&](int& target, double low, double high) {
        return [&target, &number, low, high](const char* value) {
            // The text is read as a double, so "1e3" is taken as 1000 while "8100.5" is refused
            // for its fraction. The range test comes first and keeps the cast within int.
            if (!to_number(value, low, high, number) || number != static_cast<int>(number)) {
                return false;
            }
            target = static_cast<int>(number);
            return true;
        };
    };
    const auto decimal = [&](double& target, double low, double high) {
        return
            [&target, low, high](const char* value) { return to_number(value, low, high, target); };
    };
    const auto text = [](std::string& target) {
        return [&target](const char* value) {
            target = value;
            return !target.empty();
        };
    };
    // Held in megabytes until the end. This 512, not the default in ReplayLimits, is what applies
    // when the option is absent.
    int memory_mb = 512;
    const std::map<std::string, std::function<bool(const char*)>> takes = {
        {"--listen", text(options.listen)},
        {"--port", integer(options.port, 0, 65535)},
        {"--database", text(options.database)},
        {"--vorka-script", text(options.tool)},
        {"--image", text(options.image)},
        {"--temp", text(options.temp_root)},
        {"--name", text(options.owner)},
        {"--workers", integer(options.workers, 1, 1024)},
        {"--queue", integer(options.queue_limit, 1, 1000000)},
        {"--connections", integer(options.max_connections, 1, 10000)},
        {"--submits-per-minute", decimal(options.submits_per_minute, 0, 1e9)},
        {"--reads-per-minute", decimal(options.reads_per_minute, 0, 1e9)},
        {"--answer-wait", decimal(options.answer_wait_seconds, 0, 600)},
        {"--request-seconds", decimal(options.request_seconds, 1, 600)},
        {"--replay-cpu-seconds", integer(options.limits.cpu_seconds, 1, 3600)},
        {"--replay-seconds", decimal(options.limits.wall_seconds, 1, 7200)},
        {"--replay-memory-mb", integer(memory_mb, 0, 1 << 20)},
        {"--page", [&](const char* value) { return page_address(value, options.page); }},
        {"--page-origin",
         [&](const char* value) {
             // Appends where the other setters overwrite: a repeated --page-origin adds an origin,
             // while any other repeated option keeps its last value.
             options.page_origins.emplace_back(value);
             return *value != '\0';
         }},
    };
    // Each option takes the argument after it.
    for (int i = 1; i < argc; i += 2) {
        // Looked at before the table because it takes no value. It counts only where an option
        // name is due: in "--name --help" it is the name.
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        const auto found = takes.find(argv[i]);
        if (found == takes.end()) {
            std::fprintf(stderr, "vorka-board: unknown option %s\n%s", argv[i], USAGE);
            return std::nullopt;
        }
        // The count is tested first, so the null pointer that ends argv never reaches a setter.
        if (i + 1 == argc || !found->second(argv[i + 1])) {
            std::fprintf(stderr, "vorka-board: %s wants a valid value\n", argv[i]);
            return std::nullopt;
        }
    }
    // Checked only now because the options may come in any order.
    if (options.tool.empty() || options.image.empty()) {
        std::fprintf(stderr, "vorka-board: --vorka-script and --image are required\n%s", USAGE);
        return std::nullopt;
    }
    // Widened before the shift: the default 512 gives 536870912 bytes, but the largest value
    // allowed, 1048576, gives 2^40, which a 32-bit int cannot hold.
    options.limits.address_space_bytes = static_cast<int64_t>(memory_mb) << 20;
    return options;
}
