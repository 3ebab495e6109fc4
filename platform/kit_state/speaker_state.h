// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker control port 0x61 as the kit keeps it for reading back.
#pragma once

#include <cstdint>

struct SpeakerState {
    uint8_t control = 0x00;  // port 0x61
};

extern SpeakerState speaker;

void speaker_reset();
