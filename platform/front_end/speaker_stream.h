// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker as a stream of samples, for the window's sound and the page's: port writes drive
// the model of timer channel 2, whose level changes the synthesiser renders as emulated time
// passes; the samples go to an output that plays them a fixed latency behind.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/front_end/speaker_synth.h"
#include "platform/kit_state/speaker_timer.h"

// Where the samples go.
class SpeakerOutput {
  public:
    // A sound begins: false when none can be heard (the model runs on, nothing is played).
    virtual bool begin_sound() = 0;
    // How much of what was queued is not played yet, in microseconds.
    virtual double queued_us() = 0;
    virtual void queue(const std::vector<float>& samples) = 0;

  protected:
    ~SpeakerOutput() = default;
};

class SpeakerStream {
  public:
    SpeakerStream(SpeakerOutput& output, double latency_us)
        : output_(output), latency_us_(latency_us) {}

    // Emulated time has reached now_us: renders and queues the sound up to it; true when the
    // sound has just fallen silent.
    bool advance(double now_us);
    // A speaker port written at emulated moment at_us, which advance has reached.
    void port_written(uint16_t port, uint8_t value, double at_us);
    // Whether a sound is still being rendered, so that advance must be called again soon.
    bool sounding() const { return sounding_; }
    // Nothing more is rendered until the next sound begins.
    void stop() { sounding_ = false; }

  private:
    void play();

    SpeakerOutput& output_;
    double latency_us_;
    SpeakerTimer timer_;
    SpeakerSynth synth_;
    std::vector<SpeakerEdge> edges_;
    std::vector<float> samples_;
    bool sounding_ = false;
};
