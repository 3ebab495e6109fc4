// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker ports as the game writes them. The backend models timer channel 2 from the writes;
// the kit keeps port 0x61 so that it reads back as written.
#include "platform/speaker_ports.h"

#include "platform/backend.h"
#include "platform/emulated_clock.h"
#include "platform/kit_state/speaker_state.h"
#include "platform/pacing.h"

SpeakerState speaker;

uint8_t port_in(uint16_t port) {
    if (port == PORT_SPEAKER_CONTROL) {
        return speaker.control;
    }
    return 0xFF;  // nothing else answers
}

void port_out(uint16_t port, uint8_t value) {
    if (port == PORT_SPEAKER_CONTROL) {
        speaker.control = value;
    }
    if (port == PORT_SPEAKER_CONTROL || port == PORT_TIMER_COMMAND ||
        port == PORT_TIMER_CHANNEL_2) {
        backend().speaker_port_written(port, value, emulated_now_us());
    }
}

void port_count_steps(int32_t steps) {
    if (steps > 0) {
        pacing_spend(pacing::COUNT_STEP_US * steps);
    }
}

void speaker_reset() {
    speaker = SpeakerState{};
}
