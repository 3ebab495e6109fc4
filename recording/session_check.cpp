// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording/session_check.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "mechanics/scoring.h"
#include "platform/session_recorder.h"
#include "state/counters.h"
#include "state/pit.h"

// Sums up the game's final state in words and compares them with a recording's when the program
// ends. checked_exit_code hands game_check_words to final_state_words and wants the result to
// equal the expected text exactly.
std::string game_check_words() {
    std::vector<uint8_t> cells;
    for (const auto& column_x : state::pit_grid) {
        for (const auto& column : column_x) {
            for (const int16_t cell : column) {
                // One byte per cell keeps the hash independent of the machine's byte order; the
                // loops' order is part of the hash.
                cells.push_back(static_cast<uint8_t>(cell));
            }
        }
    }
    char words[80];
    std::snprintf(words, sizeof words, "score=%" PRId32 " pit=%016" PRIx64, state::score,
                  fnv1a_64(cells.data(), cells.size()));
    return words;
}

int checked_exit_code(int code, const std::string& expected, const char* program,
                      const std::string& recorded_by) {
    if (expected.empty()) {
        return code;
    }
    const std::string found = final_state_words(game_check_words);
    if (found != expected) {
        std::fprintf(stderr,
                     "%s: the final state differs from the recorded one\n"
                     "  expected %s\n  found    %s\n",
                     program, expected.c_str(), found.c_str());
        // A change to the drawing or the pacing moves the final state of older recordings.
        const std::string this_build = recording_heading().substr(2);
        // recorded_by has neither "# " nor the colon, so it is compared with the start of this
        // heading only.
        if (!recorded_by.empty() && this_build.compare(0, recorded_by.size(), recorded_by) != 0) {
            std::fprintf(stderr, "  recorded by %s; this is %s\n", recorded_by.c_str(),
                         this_build.substr(0, this_build.find(':')).c_str());
        }
        // This replaces the program's own code, even one that told of a failure.
        return 3;
    }
    return code;
}
