#include "platform/random.h"

namespace {
uint32_t state = 1;
}

void random_seed(uint32_t seed) {
    state = seed;
}

// Port: our own generator, so that a seed gives the same blocks on every machine.
// The classic linear congruential generator, in 32-bit unsigned arithmetic so that every machine
// gives the same sequence.
int16_t random_next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int16_t>((state / 65536u) % 32768u);
}
