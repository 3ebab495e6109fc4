// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/speaker_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/quiet_standard_error.h"

namespace {

constexpr int DEVICE_BUFFER_SAMPLES = 512;
constexpr double US_PER_SECOND = 1e6;
constexpr double LEAD_US = 1000.0;

}  // namespace

bool SpeakerAudio::open_device() {
    if (device_ != 0) {
        return true;
    }
    if (unavailable_) {
        return false;
    }
    const QuietStandardError quiet;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        unavailable_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SpeakerSynth::SAMPLE_RATE_HZ;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = DEVICE_BUFFER_SAMPLES;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);  // SDL converts as needed
    if (device_ == 0) {
        unavailable_ = true;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SpeakerAudio::begin_sound(const SpeakerEdge& first) {
    if (!open_device()) {
        return false;
    }
    // The stream starts a little before the first change, so that its whole step is heard, and
    // plays a fixed latency behind, so that the queue does not run dry while the game runs on.
    synth_.restart(first.at_us - LEAD_US, first.level ^ 1);
    const double queued_us = static_cast<double>(SDL_GetQueuedAudioSize(device_)) / sizeof(float) *
                             US_PER_SECOND / SpeakerSynth::SAMPLE_RATE_HZ;
    const double pad_us = std::max(0.0, LATENCY_US - queued_us);
    samples_.assign(static_cast<size_t>(pad_us * SpeakerSynth::SAMPLE_RATE_HZ / US_PER_SECOND),
                    0.0f);
    queue(samples_);
    sounding_ = true;
    return true;
}

void SpeakerAudio::queue(const std::vector<float>& samples) {
    if (!samples.empty()) {
        SDL_QueueAudio(device_, samples.data(),
                       static_cast<uint32_t>(samples.size() * sizeof(float)));
    }
}

void SpeakerAudio::play(const std::vector<SpeakerEdge>& edges) {
    if (edges.empty() || (!sounding_ && !begin_sound(edges.front()))) {
        return;
    }
    for (const SpeakerEdge& edge : edges) {
        synth_.add(edge);
    }
}

void SpeakerAudio::port_written(uint16_t port, uint8_t value, double at_us, int64_t real_ms) {
    advance(at_us, real_ms);
    timer_.write(port, value, at_us, edges_);
    play(edges_);
    edges_.clear();
}

void SpeakerAudio::advance(double now_us, int64_t real_ms) {
    timer_.run_until(now_us, edges_);
    play(edges_);
    edges_.clear();
    if (sounding_) {
        samples_.clear();
        synth_.render(now_us, samples_);
        queue(samples_);
        if (synth_.silent()) {
            sounding_ = false;
            silent_since_ms_ = real_ms;
        }
    } else if (device_ != 0 && real_ms - silent_since_ms_ >= CLOSE_AFTER_MS) {
        close();  // long after the last sample queued has been played
    }
}

std::optional<int64_t> SpeakerAudio::next_service_ms(int64_t real_ms) const {
    if (sounding_) {
        return real_ms + SERVICE_MS;
    }
    if (device_ != 0) {
        return silent_since_ms_ + CLOSE_AFTER_MS;
    }
    return std::nullopt;
}

void SpeakerAudio::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    sounding_ = false;
}

void SpeakerAudio::silence() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_ClearQueuedAudio(device_);
    }
    sounding_ = false;
    unavailable_ = true;
}
