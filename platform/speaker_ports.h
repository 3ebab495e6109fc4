// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker as the game drives it: timer channel 2 (ports 0x42, 0x43) and the speaker
// control port 0x61, plus the counting loop that times a tone.
#pragma once

#include <cstdint>

constexpr uint16_t PORT_TIMER_CHANNEL_2 = 0x42;
constexpr uint16_t PORT_TIMER_COMMAND = 0x43;
constexpr uint16_t PORT_SPEAKER_CONTROL = 0x61;

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
// Runs the empty counting loop for that many steps; each step takes a fixed time.
void port_count_steps(int32_t steps);
