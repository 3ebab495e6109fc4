// The pseudo-random generator: values 0 to 32767, the same sequence for the same seed everywhere.
#pragma once

#include <cstdint>

constexpr int16_t RANDOM_MAX = 32767;

void random_seed(uint32_t seed);
int16_t random_next();
