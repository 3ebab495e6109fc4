// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard ring as the backends fill it: 16 slots holding 15 keys, as the BIOS keeps them.
#pragma once

#include <cstdint>

constexpr int KEYBOARD_RING_KEYS = 15;

// Puts a typed key into the ring; a full ring drops it and answers false.
bool keyboard_ring_push(uint8_t character, uint8_t scan);
int keyboard_ring_count();
void keyboard_ring_reset();
