// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker heard through the desktop's sound: the speaker's stream (platform/front_end/
// speaker_stream.h) played through an SDL audio queue.
//
// The audio device is opened when a sound begins and closed after a while of silence; without a
// device the game plays silently.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/front_end/speaker_stream.h"

class SpeakerAudio : private SpeakerOutput {
  public:
    static constexpr double LATENCY_US = 50000.0;    // queued ahead of playback when a sound begins
    static constexpr int64_t CLOSE_AFTER_MS = 3000;  // of silence, the device is given back

    SpeakerAudio() = default;
    SpeakerAudio(const SpeakerAudio&) = delete;
    SpeakerAudio& operator=(const SpeakerAudio&) = delete;
    ~SpeakerAudio() { close(); }

    // A speaker port written at emulated time at_us.
    void port_written(uint16_t port, uint8_t value, double at_us, int64_t real_ms);
    // Emulated time has reached now_us: renders and queues the sound up to it.
    void advance(double now_us, int64_t real_ms);
    // When advance must be called again, in real milliseconds; empty when nothing is pending.
    std::optional<int64_t> next_service_ms(int64_t real_ms) const;
    void close();
    // The program ends: nothing more is heard, and the device is left to go with the process,
    // since closing it waits for the sound already queued.
    void silence();

  private:
    static constexpr int64_t SERVICE_MS = 10;

    bool begin_sound() override;
    double queued_us() override;
    void queue(const std::vector<float>& samples) override;

    SpeakerStream stream_{*this, LATENCY_US};
    SDL_AudioDeviceID device_ = 0;
    bool unavailable_ = false;  // no sound to be had: the model runs, nothing is played
    int64_t silent_since_ms_ = 0;
};
