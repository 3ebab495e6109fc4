// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker as the window plays it: the model of timer channel 2 and port 0x61, and the
// band-limited synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/front_end/speaker_synth.h"
#include "platform/kit_state/speaker_timer.h"
#include "platform/speaker_ports.h"

namespace {

// Tests the speaker in two stages. SpeakerTimer turns timed port writes into level changes, which
// a table of cases compares with edges worked out by hand in clock ticks. SpeakerSynth turns such
// edges into samples, which are measured for pitch, height, aliasing, offset and silence. Both
// work on a time in microseconds that moves forward, so a test first writes or runs the timer up
// to a moment, then adds the edges to the synthesiser, and only then renders up to that moment.
// This constant converts ticks to that time, about 0.838 microseconds each.
constexpr double TICK_US = 1e6 / SpeakerTimer::CLOCK_HZ;

// Writes of the same tick take effect in the order of the list.
struct PortWrite {
    double at_ticks;
    uint16_t port;
    uint8_t value;
};

struct Level {
    double at_ticks;
    int level;
};

// The writes stand in order of time. The expected list holds changes only, starting from a level
// of 0, so a case that stays silent has an empty one.
struct TimerCase {
    const char* name;
    std::vector<PortWrite> writes;
    double until_ticks;
    std::vector<Level> expected;
};

// The game's way of starting a tone: speaker on, command 0xB6, divisor low byte then high byte.
std::vector<PortWrite> tone(double at_ticks, uint16_t divisor, uint8_t control = 0x03) {
    // Bit 0 of the control value is the gate of channel 2 and bit 1 feeds the speaker, so 0x03
    // sets both. Command 0xB6 picks channel 2, low byte then high byte, mode 3, the square wave. A
    // divisor of 397, 0x018D, goes out as 0x8D and then 0x01.
    return {{at_ticks, PORT_SPEAKER_CONTROL, control},
            {at_ticks, PORT_TIMER_COMMAND, 0xB6},
            {at_ticks, PORT_TIMER_CHANNEL_2, static_cast<uint8_t>(divisor & 0xFF)},
            {at_ticks, PORT_TIMER_CHANNEL_2, static_cast<uint8_t>(divisor >> 8)}};
}

// Appends without sorting, so the second list must not start earlier than the first one ends.
std::vector<PortWrite> operator+(std::vector<PortWrite> a, const std::vector<PortWrite>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Times are in ticks. A divisor of 5 is high for 3 and low for 2, so edges fall at 0, 3, 5, 8 and
// 10. A new command acts at once: with 8 running, the command at 6 lifts the level, and the count
// of 4 written at 7 brings it down at 7 + 2 = 9. A count without a command waits: written at 1, it
// takes over when the high half of 8 ends at 4, so the next edges are 6 and 8. Command 0x96 takes
// a low byte only, 0x36 addresses channel 0, and 0xB4 selects mode 2.
const TimerCase TIMER_CASES[] = {
    {"EvenCountHalvesEvenly", tone(0, 4), 9.5, {{0, 1}, {2, 0}, {4, 1}, {6, 0}, {8, 1}}},
    {"OddCountGivesTheHighHalfTheExtraCount",
     tone(0, 5),
     10.5,
     {{0, 1}, {3, 0}, {5, 1}, {8, 0}, {10, 1}}},
    {"ACountOfZeroIs65536", tone(0, 0), 70000, {{0, 1}, {32768, 0}, {65536, 1}}},
    {"GateWithoutSpeakerIsSilent", tone(0, 4, 0x01), 20, {}},
    {"SpeakerWithoutGateIsOneStep", tone(0, 4, 0x02), 20, {{0, 1}}},
    {"SpeakerOffFallsAtOnceAndStaysSilent",
     tone(0, 4) + std::vector<PortWrite>{{5, PORT_SPEAKER_CONTROL, 0x01}},
     40,
     {{0, 1}, {2, 0}, {4, 1}, {5, 0}}},
    {"GateOffHoldsTheOutputHigh",
     tone(0, 4) + std::vector<PortWrite>{{3, PORT_SPEAKER_CONTROL, 0x02}},
     20,
     {{0, 1}, {2, 0}, {3, 1}}},
    {"GateOnRestartsTheCountHigh",
     tone(0, 4, 0x02) + std::vector<PortWrite>{{3, PORT_SPEAKER_CONTROL, 0x03}},
     9.5,
     {{0, 1}, {5, 0}, {7, 1}, {9, 0}}},
    {"ACommandRestartsHighAndWaitsForTheCount",
     tone(0, 8) + std::vector<PortWrite>{{6, PORT_TIMER_COMMAND, 0xB6},
                                         {7, PORT_TIMER_CHANNEL_2, 4},
                                         {7, PORT_TIMER_CHANNEL_2, 0}},
     12,
     {{0, 1}, {4, 0}, {6, 1}, {9, 0}, {11, 1}}},
    {"ACountWithoutACommandWaitsForTheEndOfTheHalfCycle",
     tone(0, 8) +
         std::vector<PortWrite>{{1, PORT_TIMER_CHANNEL_2, 4}, {1, PORT_TIMER_CHANNEL_2, 0}},
     9,
     {{0, 1}, {4, 0}, {6, 1}, {8, 0}}},
    {"LowByteOnlyAccess",
     std::vector<PortWrite>{{0, PORT_SPEAKER_CONTROL, 0x03},
                            {0, PORT_TIMER_COMMAND, 0x96},
                            {0, PORT_TIMER_CHANNEL_2, 6}},
     7,
     {{0, 1}, {3, 0}, {6, 1}}},
    {"AnotherChannelsCommandChangesNothing",
     tone(0, 4) + std::vector<PortWrite>{{3, PORT_TIMER_COMMAND, 0x36}},
     7,
     {{0, 1}, {2, 0}, {4, 1}, {6, 0}}},
    {"ModeTwoGivesNoTone",
     std::vector<PortWrite>{{0, PORT_SPEAKER_CONTROL, 0x03},
                            {0, PORT_TIMER_COMMAND, 0xB4},
                            {0, PORT_TIMER_CHANNEL_2, 4},
                            {0, PORT_TIMER_CHANNEL_2, 0}},
     20,
     {{0, 1}}},
    {"TheNextToneOfASweepStartsHigh",
     tone(0, 4) + tone(3, 6),
     10,
     {{0, 1}, {2, 0}, {3, 1}, {6, 0}, {9, 1}}},
};

class TimerChannel : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerChannel, GivesTheLevelChanges) {
    const TimerCase& c = GetParam();
    SpeakerTimer timer;
    std::vector<SpeakerEdge> edges;
    for (const PortWrite& w : c.writes) {
        timer.write(w.port, w.value, w.at_ticks * TICK_US, edges);
    }
    timer.run_until(c.until_ticks * TICK_US, edges);
    // Stops here on a different count, since the loop below indexes both lists together.
    ASSERT_EQ(edges.size(), c.expected.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        EXPECT_NEAR(edges[i].at_us, c.expected[i].at_ticks * TICK_US, 1e-6) << "edge " << i;
        EXPECT_EQ(edges[i].level, c.expected[i].level) << "edge " << i;
    }
}

// GoogleTest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, TimerChannel, ::testing::ValuesIn(TIMER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerChannelRun, ALongUnheardCountCostsNoEdgesAndKeepsItsPhase) {
    SpeakerTimer timer;
    std::vector<SpeakerEdge> edges;
    for (const PortWrite& w : tone(0, 4, 0x01)) {
        timer.write(w.port, w.value, 0, edges);
    }
    // Nearly an hour later (10^9 cycles) the speaker is fed in the middle of a low half.
    timer.run_until(4e9 * TICK_US, edges);
    // 4e9 ticks are whole cycles of 4, so a cycle begins there: high for 2 ticks, low until 4.
    // Feeding the speaker at 2.5 changes no level, and the rise at 4 is the one edge.
    timer.write(PORT_SPEAKER_CONTROL, 0x03, 4e9 * TICK_US + 2.5 * TICK_US, edges);
    timer.run_until(4e9 * TICK_US + 4.5 * TICK_US, edges);
    ASSERT_EQ(edges.size(), 1u);
    // The tolerance is wider than in the table because doubles near 3.35e9 microseconds lie about
    // 5e-7 apart.
    EXPECT_NEAR(edges[0].at_us, (4e9 + 4) * TICK_US, 1e-3);
    EXPECT_EQ(edges[0].level, 1);
}

// The samples of a steady tone of this divisor, from its start for the given time.
std::vector<float> render_tone(uint16_t divisor, double length_us, double chunk_us) {
    SpeakerTimer timer;
    SpeakerSynth synth;
    synth.restart(-1000.0, 0);
    std::vector<SpeakerEdge> edges;
    for (const PortWrite& w : tone(0, divisor)) {
        timer.write(w.port, w.value, 0, edges);
    }
    std::vector<float> samples;
    for (double t = 0; t < length_us;) {
        // The last chunk is cut to end exactly at length_us. Within a chunk the edges must reach
        // the synthesiser before it renders past them, and they are cleared so that none is added
        // twice.
        t = std::min(t + chunk_us, length_us);
        timer.run_until(t, edges);
        for (const SpeakerEdge& e : edges) {
            synth.add(e);
        }
        edges.clear();
        synth.render(t, samples);
    }
    return samples;
}

// Amplitude of the component at freq_hz, through a Hann window over count samples from first.
double amplitude(const std::vector<float>& s, size_t first, size_t count, double freq_hz) {
    const double w = 2.0 * std::numbers::pi * freq_hz / SpeakerSynth::SAMPLE_RATE_HZ;
    // Turning the phasor by a fixed step per sample saves a sine and cosine each time. A sinusoid
    // of amplitude A puts A/2 at this frequency and the window halves that again, hence the factor
    // 4 below.
    const std::complex<double> step = std::polar(1.0, -w);
    std::complex<double> phasor = 1.0;
    std::complex<double> sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (count - 1));
        sum += s[first + i] * hann * phasor;
        phasor *= step;
    }
    return 4.0 * std::abs(sum) / count;  // the window keeps half of a sinusoid's sum
}

// The sweep's first tone: 1193280 / 3000 = 397, heard at 1193182 / 397 Hz.
constexpr uint16_t SWEEP_DIVISOR = 397;

TEST(SpeakerSynth, PlaysTheTimerClockOverTheDivisorAtTheSquareWavesHeight) {
    const std::vector<float> s = render_tone(SWEEP_DIVISOR, 1.5e6, 5000.0);
    const double pitch_hz = SpeakerTimer::CLOCK_HZ / SWEEP_DIVISOR;
    // A square wave of height h has a fundamental of amplitude 2h / pi.
    const double expected = 2.0 * SpeakerSynth::VOLUME / std::numbers::pi;
    // The first 12000 samples, a quarter of a second, are left out so that the start can settle.
    // One second of samples tells apart tones a few hertz away, and 1% of 3005 Hz is 30 Hz.
    EXPECT_NEAR(amplitude(s, 12000, 48000, pitch_hz), expected, expected * 0.02);
    EXPECT_LT(amplitude(s, 12000, 48000, pitch_hz * 1.01), expected * 0.01);
}

TEST(SpeakerSynth, AliasingStaysBelowSixtyDecibelsUnderTheFundamental) {
    const std::vector<float> s = render_tone(SWEEP_DIVISOR, 1.5e6, 5000.0);
    const double pitch_hz = SpeakerTimer::CLOCK_HZ / SWEEP_DIVISOR;
    const double fundamental = amplitude(s, 12000, 48000, pitch_hz);
    const double nyquist = SpeakerSynth::SAMPLE_RATE_HZ / 2.0;
    int aliases_checked = 0;
    for (int k = 2; k * pitch_hz < 10 * SpeakerSynth::SAMPLE_RATE_HZ; ++k) {
        if (k * pitch_hz < nyquist) {
            continue;  // a harmonic the output may hold
        }
        // Folds the harmonic back below half the sample rate. The eighth, at 24044 Hz, is the
        // first above 24000 and lands on 23956, 88 Hz from the nearest multiple of the pitch, so
        // it is measured.
        double alias = std::fmod(k * pitch_hz, SpeakerSynth::SAMPLE_RATE_HZ);
        alias = alias > nyquist ? SpeakerSynth::SAMPLE_RATE_HZ - alias : alias;
        const double harmonic = std::round(alias / pitch_hz) * pitch_hz;
        if (std::fabs(alias - harmonic) < 20.0 || alias < 20.0) {
            continue;  // folded onto a true harmonic: not told apart
        }
        ++aliases_checked;
        EXPECT_LT(20.0 * std::log10(amplitude(s, 12000, 48000, alias) / fundamental), -60.0)
            << "harmonic " << k << " folded to " << alias << " Hz";
    }
    EXPECT_GT(aliases_checked, 100);  // the folded harmonics of ten times the sample rate
}

TEST(SpeakerSynth, RendersTheSameInAnyChunks) {
    // One chunk against 297. A chunk of 337 microseconds is about 16.2 samples, so the cuts fall
    // between samples, and the values must still be equal to the last bit.
    const std::vector<float> whole = render_tone(SWEEP_DIVISOR, 100000.0, 100000.0);
    const std::vector<float> pieces = render_tone(SWEEP_DIVISOR, 100000.0, 337.0);
    ASSERT_EQ(whole.size(), pieces.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(whole[i], pieces[i]) << "sample " << i;
    }
}

TEST(SpeakerSynth, SilenceIsExactlyZeroAndTheToneHasNoDcOffset) {
    SpeakerTimer timer;
    SpeakerSynth synth;
    synth.restart(0.0, 0);
    std::vector<SpeakerEdge> edges;
    std::vector<float> s;
    synth.render(10000.0, s);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 0.0f; }));

    for (const PortWrite& w : tone(0, SWEEP_DIVISOR)) {
        timer.write(w.port, w.value, 10000.0, edges);
    }
    // This write first runs the timer up to its own time, so it also delivers the edges of the
    // whole second of tone before the speaker goes off.
    timer.write(PORT_SPEAKER_CONTROL, 0x00, 1010000.0, edges);
    for (const SpeakerEdge& e : edges) {
        synth.add(e);
    }
    synth.render(2010000.0, s);
    // All samples but the last few, which a change still to come could alter.
    ASSERT_EQ(s.size(), 96480u - SpeakerSynth::KERNEL_TAPS / 2 + 1);
    // Over whole periods of the tone, after the leak has settled, the mean is 0.
    const size_t period_samples = 16;  // 48000 * 397 / 1193182 is 15.97
    double mean = 0.0;
    const size_t from = 480 + 24000;
    // 24000 samples from 24480 end at 48480, which is 1010000 microseconds, the moment the speaker
    // goes off.
    const size_t count = period_samples * 1500;
    for (size_t i = from; i < from + count; ++i) {
        mean += s[i];
    }
    EXPECT_LT(std::fabs(mean / count), SpeakerSynth::VOLUME * 0.005);
    // The first step climbs the full height from 0 before the leak centres the wave, and
    // band-limiting adds some overshoot, so the peak may pass VOLUME a little.
    EXPECT_LT(*std::max_element(s.begin(), s.end()), SpeakerSynth::VOLUME * 1.2f);
    // Half a second after the speaker went off the output is exactly 0.
    EXPECT_TRUE(std::all_of(s.begin() + 72480, s.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(synth.silent());
}

}  // namespace
