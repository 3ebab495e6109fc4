// SPDX-License-Identifier: GPL-2.0-or-later
// The ten-line list of best scores: on the scores screen and with a new entry highlighted.
#pragma once

#include <cstdint>

#include "scores/score_file.h"

namespace scores {

constexpr int SCORE_LINE_CHARS = 35;  // the characters of a list line that are drawn
constexpr int SCORE_LINE_BYTES = 64;

constexpr int16_t SCORE_LIST_ROW = 9;  // row of entry 0
constexpr int16_t SCORE_LIST_COLUMN = 18;
constexpr int16_t SCORE_NAME_COLUMN = 21;

// The list line of the entry at place (0-9): "%2d %-10s %10ld %10s\n", at least 35 characters.
// Name and date are taken from their own fields only, up to a zero byte or the field's end.
void format_score_line(int place, const ScoreEntry& entry, char (&line)[SCORE_LINE_BYTES]);

// The list with the new entry's line in yellow and the others in red, on page 1, dissolved onto
// the shown page.
void show_new_entry();

// The list in light red under "V O R K A", on the active page.
void draw_score_list();

}  // namespace scores
