/*
 * Sums up the end of a game in a short line of words and compares it with the words a recording
 * carries. The pit's cells are laid out as bytes and hashed, so a difference in a single cell is
 * expected to show without the pit being stored. The comparison builds its words through
 * final_state_words, handing it the function that makes the game's part, and turns a mismatch into
 * exit code 3.
 */
#include "tools/script/session_check.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "mechanics/pit.h"
#include "mechanics/scoring.h"
#include "platform/session_recorder.h"

std::string game_check_words() {
    std::vector<uint8_t> cells;
    for (const auto& column_x : mechanics::pit_grid) {
        for (const auto& column : column_x) {
            for (const int16_t cell : column) {
                // Just the low byte of each 16-bit cell enters the hash, which makes it
                // independent of the machine's byte order. The order of the loops is part of the
                // result: changing it would break the match with hashes already recorded.
                cells.push_back(static_cast<uint8_t>(cell));
            }
        }
    }
    // At most 39 characters are needed: 6 for "score=", 11 for the number with its sign, 5 for "
    // pit=", 16 hexadecimal digits and the final zero.
    char words[80];
    std::snprintf(words, sizeof words, "score=%" PRId32 " pit=%016" PRIx64, mechanics::score,
                  fnv1a_64(cells.data(), cells.size()));
    return words;
}

int checked_exit_code(int code, const std::string& expected, const char* program) {
    // With no expect words there is nothing to compare, and the program's own code passes through;
    // it does so after a match too.
    if (expected.empty()) {
        return code;
    }
    const std::string found = final_state_words(game_check_words);
    if (found != expected) {
        std::fprintf(stderr,
                     "%s: the final state differs from the recorded one\n"
                     "  expected %s\n  found    %s\n",
                     program, expected.c_str(), found.c_str());
        return 3;
    }
    return code;
}
