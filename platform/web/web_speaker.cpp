// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_speaker.h"

#include <algorithm>

#include "platform/web/browser.h"

namespace {
constexpr double LEAD_US = 1000.0;
}

void WebSpeaker::play(const std::vector<SpeakerEdge>& edges) {
    if (edges.empty()) {
        return;
    }
    if (!sounding_) {
        // The stream starts a little before the first change, so that its whole step is heard,
        // and plays a fixed latency behind, so that the queue does not run dry as the game runs.
        synth_.restart(edges.front().at_us - LEAD_US, edges.front().level ^ 1);
        const double queued_ms = browser_audio_play(nullptr, 0);
        samples_.assign(static_cast<size_t>(std::max(0.0, LATENCY_MS - queued_ms) *
                                            SpeakerSynth::SAMPLE_RATE_HZ / 1000.0),
                        0.0f);
        browser_audio_play(samples_.data(), static_cast<int>(samples_.size()));
        sounding_ = true;
    }
    for (const SpeakerEdge& edge : edges) {
        synth_.add(edge);
    }
}

void WebSpeaker::port_written(uint16_t port, uint8_t value, double at_us) {
    advance(at_us);
    timer_.write(port, value, at_us, edges_);
    play(edges_);
    edges_.clear();
}

void WebSpeaker::advance(double now_us) {
    timer_.run_until(now_us, edges_);
    play(edges_);
    edges_.clear();
    if (sounding_) {
        samples_.clear();
        synth_.render(now_us, samples_);
        browser_audio_play(samples_.data(), static_cast<int>(samples_.size()));
        sounding_ = !synth_.silent();
    }
}
