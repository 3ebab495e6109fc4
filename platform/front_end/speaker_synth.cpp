// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/bessel_i0.h"

namespace {

// Turns timed level changes into samples in two stages that share the buffer impulses_, whose
// first entry belongs to sample next_sample_. add spreads each change over 32 entries, with a
// kernel row chosen by its place between two samples; render integrates the entries, drops them
// and moves next_sample_ on. render stops 15 samples short of its moment, since the kernel of a
// later change reaches back that far.
constexpr int HALF_TAPS = SpeakerSynth::KERNEL_TAPS / 2;
constexpr double CUTOFF = 0.42;      // of the sample rate: about 20 kHz
constexpr double KAISER_BETA = 8.0;  // stop band about 80 dB down
constexpr double US_PER_SECOND = 1e6;

double sinc(double x) {
    return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

double kaiser(double x) {
    const double inside = std::max(0.0, 1.0 - x * x);
    return bessel_i0(KAISER_BETA * std::sqrt(inside)) / bessel_i0(KAISER_BETA);
}

}  // namespace

SpeakerSynth::SpeakerSynth()
    : kernels_(static_cast<size_t>(PHASES + 1) * KERNEL_TAPS),
      leak_(
          static_cast<float>(std::exp(-2.0 * std::numbers::pi * LEAK_CUTOFF_HZ / SAMPLE_RATE_HZ))) {
    // Row j is the impulse of a step j / PHASES of a sample after a sample's start; tap k falls on
    // the sample k - HALF_TAPS + 1 after it. Each row sums to 1, so a step keeps its exact height.
    for (int j = 0; j <= PHASES; ++j) {
        float* row = &kernels_[static_cast<size_t>(j) * KERNEL_TAPS];
        double sum = 0.0;
        std::vector<double> taps(KERNEL_TAPS);
        for (int k = 0; k < KERNEL_TAPS; ++k) {
            // Over all rows t runs from -16 to 16, so t / HALF_TAPS stays within the window; in
            // row 0 the peak, t = 0, falls on k = 15.
            const double t = k - HALF_TAPS + 1 - static_cast<double>(j) / PHASES;
            taps[k] = 2.0 * CUTOFF * sinc(2.0 * CUTOFF * t) * kaiser(t / HALF_TAPS);
            sum += taps[k];
        }
        for (int k = 0; k < KERNEL_TAPS; ++k) {
            row[k] = static_cast<float>(taps[k] / sum);
        }
    }
}

void SpeakerSynth::restart(double start_us, uint8_t level) {
    start_us_ = start_us;
    next_sample_ = 0;
    impulses_.clear();
    last_impulse_ = -1;
    level_ = level;
    output_ = 0.0f;
}

void SpeakerSynth::add(const SpeakerEdge& edge) {
    const float delta = (static_cast<float>(edge.level) - static_cast<float>(level_)) * VOLUME;
    level_ = edge.level;
    if (delta == 0.0f) {
        return;
    }
    double position = (edge.at_us - start_us_) * SAMPLE_RATE_HZ / US_PER_SECOND;
    // Keeps first from falling before next_sample_, which would wrap offset around: with
    // next_sample_ at 100, position is at least 115 and first at least 100.
    position = std::max(position, static_cast<double>(next_sample_ + HALF_TAPS - 1));
    const double whole = std::floor(position);
    // A fraction such as 0.999 rounds to 256, which is PHASES, hence the one extra row in
    // kernels_.
    const int phase = static_cast<int>(std::lround((position - whole) * PHASES));
    const int64_t first = static_cast<int64_t>(whole) - HALF_TAPS + 1;
    const size_t offset = static_cast<size_t>(first - next_sample_);
    if (impulses_.size() < offset + KERNEL_TAPS) {
        impulses_.resize(offset + KERNEL_TAPS, 0.0f);
    }
    const float* row = &kernels_[static_cast<size_t>(phase) * KERNEL_TAPS];
    for (int k = 0; k < KERNEL_TAPS; ++k) {
        impulses_[offset + k] += delta * row[k];
    }
    last_impulse_ = std::max(last_impulse_, first + KERNEL_TAPS - 1);
}

void SpeakerSynth::render(double until_us, std::vector<float>& out) {
    const double position = (until_us - start_us_) * SAMPLE_RATE_HZ / US_PER_SECOND;
    const int64_t end = static_cast<int64_t>(std::floor(position)) - HALF_TAPS + 1;
    if (end <= next_sample_) {
        return;
    }
    for (int64_t n = next_sample_; n < end; ++n) {
        const size_t at = static_cast<size_t>(n - next_sample_);
        const float impulse = at < impulses_.size() ? impulses_[at] : 0.0f;
        // leak_ is about 0.998, so a held level fades to about 37% in 10 ms.
        output_ = impulse + leak_ * output_;
        // The decay alone would stay above zero for long; from 0.3 it takes about 0.1 s to reach
        // this cut. It waits for the last impulse, as the output may pass near zero in the middle
        // of a step.
        if (n > last_impulse_ && std::fabs(output_) < SILENCE_BELOW) {
            output_ = 0.0f;
        }
        out.push_back(output_);
    }
    const size_t used = std::min(impulses_.size(), static_cast<size_t>(end - next_sample_));
    impulses_.erase(impulses_.begin(), impulses_.begin() + static_cast<std::ptrdiff_t>(used));
    next_sample_ = end;
}

bool SpeakerSynth::silent() const {
    return output_ == 0.0f && next_sample_ > last_impulse_;
}
