// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/speaker_effects.h"

#include "platform/kit.h"

namespace sound {

namespace {

constexpr uint8_t SPEAKER_ON_BITS = 0x03;  // gate channel 2, connect it to the speaker
constexpr uint8_t CHANNEL_2_SQUARE_WAVE = 0xB6;
// Kept: the game's rounded figure of the timer's 1193182 Hz, so each tone is 0.008% lower.
constexpr uint32_t TIMER_DIVIDEND = 1193280;
constexpr int SWEEP_PASSES = 5;
constexpr uint16_t START_HZ = 3000;
constexpr uint16_t LOWEST_HZ = 1000;  // the last tone lies above it

}  // namespace

void sweep_down(int16_t delay_count, int16_t step) {
    const uint8_t kept = port_in(PORT_SPEAKER_CONTROL);
    port_out(PORT_SPEAKER_CONTROL, static_cast<uint8_t>(kept | SPEAKER_ON_BITS));
    for (int pass = 0; pass < SWEEP_PASSES; ++pass) {
        for (uint16_t f = START_HZ; f > LOWEST_HZ; f = static_cast<uint16_t>(f - step)) {
            const uint32_t divisor = TIMER_DIVIDEND / f;
            port_out(PORT_TIMER_COMMAND, CHANNEL_2_SQUARE_WAVE);
            port_out(PORT_TIMER_CHANNEL_2, static_cast<uint8_t>(divisor & 0xFF));
            port_out(PORT_TIMER_CHANNEL_2, static_cast<uint8_t>((divisor >> 8) & 0xFF));
            port_count_steps(delay_count);
        }
    }
    port_out(PORT_SPEAKER_CONTROL, kept);
}

}  // namespace sound
