// SPDX-License-Identifier: GPL-2.0-or-later
// Offering the score of a finished game to the best-scores table.
#pragma once

#include <cstdint>

#include "scores/score_file.h"

namespace scores {

// Table place (0-9) of the last score that was entered.
extern int16_t new_entry_index;
// That entry as it was written, with its blank name: name entry finds it again by it.
extern ScoreEntry new_entry;

// Puts the entry into the table by the game's rule (strictly above lower scores only); its place,
// or -1 when it does not beat the tenth entry and the table is unchanged.
int place_entry(ScoreTable& table, const ScoreEntry& entry);

// After every game: makes sure of the score file, then offers it the game's score.
void after_game_scores();

// Enters a score that beats the tenth entry, shows the table and takes the player's name.
void insert_score();

void reset_scores();

}  // namespace scores
