// Offering the score of a finished game to the best-scores table.
#pragma once

#include <cstdint>

namespace scores {

// Table place (0-9) of the last score that was entered.
extern int16_t new_entry_index;

// After every game: makes sure of the score file, then offers it the game's score.
void after_game_scores();

// Enters a score that beats the tenth entry, shows the table and takes the player's name.
void insert_score();

void reset_scores();

}  // namespace scores
