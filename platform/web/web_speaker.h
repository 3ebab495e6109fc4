// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker heard through the page's sound: port writes drive the model of timer channel 2,
// whose level changes the synthesiser renders as emulated time passes; the samples go to the
// page's audio worklet, which plays them a fixed latency behind.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/front_end/speaker_synth.h"
#include "platform/kit_state/speaker_timer.h"

class WebSpeaker {
  public:
    static constexpr double LATENCY_MS = 60.0;  // queued ahead of playback when a sound begins

    void port_written(uint16_t port, uint8_t value, double at_us);
    // Emulated time has reached now_us: renders and queues the sound up to it.
    void advance(double now_us);
    // Whether advance must be called again soon (a sound is still being rendered).
    bool sounding() const { return sounding_; }

  private:
    void play(const std::vector<SpeakerEdge>& edges);

    SpeakerTimer timer_;
    SpeakerSynth synth_;
    std::vector<SpeakerEdge> edges_;
    std::vector<float> samples_;
    bool sounding_ = false;
};
