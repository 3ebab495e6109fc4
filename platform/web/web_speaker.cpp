// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_speaker.h"

#include "platform/web/browser.h"

void WebSpeaker::port_written(uint16_t port, uint8_t value, double at_us) {
    // The sound up to the write is rendered first, so it keeps the speaker's state from before.
    stream_.advance(at_us);
    stream_.port_written(port, value, at_us);
}

double WebSpeaker::queued_us() {
    // Passes no samples: only the answer is wanted, scaled by 1000 to microseconds.
    return browser_audio_play(nullptr, 0) * 1000.0;
}

void WebSpeaker::queue(const std::vector<float>& samples) {
    browser_audio_play(samples.data(), static_cast<int>(samples.size()));
}
