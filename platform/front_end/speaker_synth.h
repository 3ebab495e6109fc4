// SPDX-License-Identifier: GPL-2.0-or-later
// Renders the speaker's level changes as 48 kHz samples.
//
// Each change is a band-limited step: a windowed-sinc impulse, summed by a slightly leaky
// integrator, so that the square wave does not alias and its DC drains away. Once the input has
// been still long enough for the output to fall below a trace, the output is exactly 0.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit_state/speaker_timer.h"

class SpeakerSynth {
  public:
    static constexpr int SAMPLE_RATE_HZ = 48000;
    static constexpr int KERNEL_TAPS = 32;
    static constexpr int PHASES = 256;
    static constexpr float VOLUME = 0.3f;  // height of one step of the speaker's input
    static constexpr float LEAK_CUTOFF_HZ = 16.0f;
    static constexpr float SILENCE_BELOW = 1e-5f;  // about -100 dB of full scale

    SpeakerSynth();

    // Starts a fresh output, silent, whose sample 0 lies at start_us, with the input at level.
    void restart(double start_us, uint8_t level);
    // The input goes to edge.level at edge.at_us, not earlier than the moments already rendered.
    void add(const SpeakerEdge& edge);
    // Appends the samples that lie before until_us and that no later change can still alter.
    void render(double until_us, std::vector<float>& out);
    // The output is exactly 0 and stays so until the next change.
    bool silent() const;

  private:
    std::vector<float> kernels_;  // PHASES + 1 rows of KERNEL_TAPS
    double start_us_ = 0.0;
    int64_t next_sample_ = 0;      // index of the next sample to render
    std::vector<float> impulses_;  // sums of impulses from next_sample_ on
    int64_t last_impulse_ = -1;    // last sample touched by an impulse
    uint8_t level_ = 0;
    float output_ = 0.0f;
    float leak_ = 1.0f;
};
