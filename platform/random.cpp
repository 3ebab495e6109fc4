// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/random.h"

namespace {
uint32_t state = 1;
bool seeded = false;
}  // namespace

void random_seed(uint32_t seed) {
    state = seed;
    seeded = true;
}

bool random_seeded() {
    return seeded;
}

void random_reset() {
    state = 1;
    seeded = false;
}

// Port: our own generator, the classic linear congruential one in 32-bit unsigned arithmetic, so
// that a seed gives the same blocks on every machine.
int16_t random_next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int16_t>((state / 65536u) % 32768u);
}
