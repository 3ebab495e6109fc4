// SPDX-License-Identifier: GPL-2.0-or-later
// The pseudo-random generator: values 0 to 32767, the same sequence for the same seed everywhere.
#pragma once

#include <cstdint>

constexpr int16_t RANDOM_MAX = 32767;

void random_seed(uint32_t seed);
int16_t random_next();
// Whether the program seeded the generator since the kit was reset. The game seeds it only when
// it starts a game, so a session that never does played none.
bool random_seeded();
// The generator at its start-up seed (1), not seeded by the program.
void random_reset();
