// SPDX-License-Identifier: GPL-2.0-or-later
// The falling sweep on the speaker ports.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit.h"
#include "sound/speaker_effects.h"
#include "tests/support/kit_fixture.h"

namespace {

// Plays the falling sweep against the headless backend and compares the tones it recorded with the
// frequencies expected. The tests call the sweep with a tone length and a frequency step, then
// read back the divisors, times and sweep count. Recorded tones pile up within a test, so a test
// with several sweeps notes the count before each one and looks only at what follows.
class SpeakerTest : public KitTest {
  protected:
    // The tones that lasted, from the first-th recorded on. Switching the speaker on before the
    // divisor is written sounds the previous divisor for no time at all.
    std::vector<HeadlessBackend::Tone> heard_tones(size_t first = 0) const {
        std::vector<HeadlessBackend::Tone> heard;
        for (size_t i = first; i < headless.tones().size(); ++i) {
            const HeadlessBackend::Tone& tone = headless.tones()[i];
            if (tone.end_us != tone.start_us) {
                heard.push_back(tone);
            }
        }
        return heard;
    }
};

TEST_F(SpeakerTest, SweepPlaysFivePassesOfFallingTonesWithoutAGap) {
    // A known value goes into the control port first, so that the end of the test can tell whether
    // the sweep put it back.
    port_out(PORT_SPEAKER_CONTROL, 0x30);
    sound::sweep_down(5000, 100);
    const auto tones = heard_tones();
    ASSERT_EQ(tones.size(), 100u);
    EXPECT_EQ(headless.sweeps(), 1);
    for (size_t i = 0; i < tones.size(); ++i) {
        // Each pass has 20 tones, from 3000 down to 1100 Hz in steps of 100, and five passes make
        // the 100 tones. The divisor is a whole-number division: 1193280 / 3000 gives 397.
        const uint32_t hz = 3000 - 100 * static_cast<uint32_t>(i % 20);
        EXPECT_EQ(tones[i].divisor, 1193280 / hz) << i;
        EXPECT_EQ(tones[i].end_us - tones[i].start_us, 5000) << i;
        if (i > 0) {
            EXPECT_EQ(tones[i].start_us, tones[i - 1].end_us) << i;
        }
    }
    EXPECT_EQ(port_in(PORT_SPEAKER_CONTROL), 0x30);
    EXPECT_NE(headless.tones().back().end_us, -1) << "the speaker is silent again";
}

TEST_F(SpeakerTest, TonesRunFrom3000HzDownWhileAbove1000Hz) {
    struct Case {
        int16_t step;
        std::vector<uint32_t> hz;
    };
    // The limit itself is not played: a step of 1000 stops after 2000 Hz because 1000 is not above
    // 1000. A step of 700 stops after 1600, as 900 would be next.
    const Case cases[] = {{700, {3000, 2300, 1600}}, {1000, {3000, 2000}}, {1500, {3000, 1500}}};
    for (const Case& c : cases) {
        const size_t first = headless.tones().size();
        sound::sweep_down(10, c.step);
        const auto tones = heard_tones(first);
        ASSERT_EQ(tones.size(), 5 * c.hz.size()) << c.step;
        for (size_t i = 0; i < tones.size(); ++i) {
            EXPECT_EQ(tones[i].divisor, 1193280 / c.hz[i % c.hz.size()]) << c.step;
        }
    }
    // Three calls count as three sweeps, although each plays five passes.
    EXPECT_EQ(headless.sweeps(), 3);
}

}  // namespace
