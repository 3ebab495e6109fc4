// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker heard through the page's sound: the speaker's stream (platform/front_end/
// speaker_stream.h) played by the page's audio worklet.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/front_end/speaker_stream.h"

class WebSpeaker : private SpeakerOutput {
  public:
    static constexpr double LATENCY_US = 60000.0;  // queued ahead of playback when a sound begins

    WebSpeaker() = default;
    WebSpeaker(const WebSpeaker&) = delete;
    WebSpeaker& operator=(const WebSpeaker&) = delete;

    void port_written(uint16_t port, uint8_t value, double at_us);
    // Emulated time has reached now_us: renders and queues the sound up to it.
    void advance(double now_us) { stream_.advance(now_us); }
    // Whether advance must be called again soon (a sound is still being rendered).
    bool sounding() const { return stream_.sounding(); }

  private:
    bool begin_sound() override { return true; }
    double queued_us() override;
    void queue(const std::vector<float>& samples) override;

    SpeakerStream stream_{*this, LATENCY_US};
};
