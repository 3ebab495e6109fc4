// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/speaker_stream.h"

#include <algorithm>

namespace {

constexpr double US_PER_SECOND = 1e6;
constexpr double LEAD_US = 1000.0;

}  // namespace

void SpeakerStream::play() {
    if (edges_.empty()) {
        return;
    }
    if (!sounding_) {
        if (!output_.begin_sound()) {
            edges_.clear();
            return;
        }
        // The stream starts a little before the first change, so that its whole step is heard,
        // and plays a fixed latency behind, so that the queue does not run dry as the game runs.
        synth_.restart(edges_.front().at_us - LEAD_US, edges_.front().level ^ 1);
        const double pad_us = std::max(0.0, latency_us_ - output_.queued_us());
        samples_.assign(static_cast<size_t>(pad_us * SpeakerSynth::SAMPLE_RATE_HZ / US_PER_SECOND),
                        0.0f);
        output_.queue(samples_);
        sounding_ = true;
    }
    for (const SpeakerEdge& edge : edges_) {
        synth_.add(edge);
    }
    edges_.clear();
}

void SpeakerStream::port_written(uint16_t port, uint8_t value, double at_us) {
    timer_.write(port, value, at_us, edges_);
    play();
}

bool SpeakerStream::advance(double now_us) {
    timer_.run_until(now_us, edges_);
    play();
    if (!sounding_) {
        return false;
    }
    samples_.clear();
    synth_.render(now_us, samples_);
    output_.queue(samples_);
    sounding_ = !synth_.silent();
    return !sounding_;
}
