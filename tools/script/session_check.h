// The game's words of a recording's check line: the final score and a hash of the pit.
#pragma once

#include <string>

// "score=N pit=HEX": the score of the last game and the FNV-1a hash of pit_grid (its cells,
// x, then y, then layer, one byte each).
std::string game_check_words();
