// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/speaker_audio.h"

#include <SDL.h>

#include "platform/front_end/speaker_synth.h"
#include "platform/sdl/quiet_standard_error.h"

namespace {

// Feeds the samples stream_ renders into an SDL queue and looks after the device's life. Port
// writes and passing time both go through advance, which drives stream_; the private overrides are
// there for stream_ to call back. Sound is rendered on emulated microseconds, while the closing
// delay runs on real milliseconds.
constexpr int DEVICE_BUFFER_SAMPLES = 512;
constexpr double US_PER_SECOND = 1e6;

}  // namespace

bool SpeakerAudio::begin_sound() {
    if (device_ != 0) {
        return true;
    }
    if (unavailable_) {
        return false;
    }
    const QuietStandardError quiet;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // Remembered, so later sounds don't try the device again.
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

double SpeakerAudio::queued_us() {
    // Bytes to mono float samples to microseconds: 2048 bytes are 512 samples.
    return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / sizeof(float) * US_PER_SECOND /
           SpeakerSynth::SAMPLE_RATE_HZ;
}

void SpeakerAudio::queue(const std::vector<float>& samples) {
    if (!samples.empty()) {
        SDL_QueueAudio(device_, samples.data(),
                       static_cast<uint32_t>(samples.size() * sizeof(float)));
    }
}

void SpeakerAudio::port_written(uint16_t port, uint8_t value, double at_us, int64_t real_ms) {
    // Sound up to at_us is rendered first, while the port's old value still holds.
    advance(at_us, real_ms);
    stream_.port_written(port, value, at_us);
}

void SpeakerAudio::advance(double now_us, int64_t real_ms) {
    if (stream_.advance(now_us)) {
        silent_since_ms_ = real_ms;
    } else if (!stream_.sounding() && device_ != 0 &&
               real_ms - silent_since_ms_ >= CLOSE_AFTER_MS) {
        close();  // long after the last sample queued has been played
    }
}

std::optional<int64_t> SpeakerAudio::next_service_ms(int64_t real_ms) const {
    if (stream_.sounding()) {
        return real_ms + SERVICE_MS;
    }
    if (device_ != 0) {
        // The moment advance closes the device: silent since 10000, it is due at 13000.
        return silent_since_ms_ + CLOSE_AFTER_MS;
    }
    return std::nullopt;
}

void SpeakerAudio::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        // Zero marks it closed, so the destructor's call won't close it twice.
        device_ = 0;
    }
    stream_.stop();
}

void SpeakerAudio::silence() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_ClearQueuedAudio(device_);
    }
    stream_.stop();
    unavailable_ = true;
}
