// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard ring, the random generator, the clock, the speaker ports and the Bessel function of
// the speaker's synthesiser.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/bessel_i0.h"
#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/pacing.h"
#include "tests/support/kit_fixture.h"

namespace {

using ServicesTest = KitTest;

TEST_F(ServicesTest, KeysComeOutInOrderWithTheScanCodeOnlyForExtendedKeys) {
    keyboard_ring_push('a', 0x1E);
    keyboard_ring_push(0, 72);
    keyboard_ring_push(13, 0x1C);
    // Both start at 99, a value no key here gives, so the checks also show that each call writes
    // both outputs, the 0 in aux included.
    uint8_t key = 99;
    uint8_t aux = 99;
    kbd_get_key(&key, &aux);
    EXPECT_EQ(key, 'a');
    EXPECT_EQ(aux, 0);
    kbd_poll_key(&key, &aux);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(aux, 72);
    kbd_poll_key(&key, &aux);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(aux, 0);
    // The ring is empty by now. The do-nothing event five seconds ahead keeps something still to
    // come, so the last poll has to answer 0, 0 itself instead of ending the run.
    headless.set_stop_when_events_done(false);
    headless.schedule(headless.now_us() + 5000000, [] {});
    kbd_poll_key(&key, &aux);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(aux, 0);
}

TEST_F(ServicesTest, AFullRingDropsNewKeys) {
    for (int i = 0; i < KEYBOARD_RING_KEYS + 3; ++i) {
        keyboard_ring_push(static_cast<uint8_t>('a' + i), 0);
    }
    EXPECT_EQ(keyboard_ring_count(), KEYBOARD_RING_KEYS);
    uint8_t key;
    uint8_t aux;
    for (int i = 0; i < KEYBOARD_RING_KEYS; ++i) {
        kbd_get_key(&key, &aux);
        // Reading back 'a' onward shows that the three surplus pushes were the ones lost and that
        // no key already stored was overwritten.
        EXPECT_EQ(key, 'a' + i);
    }
    EXPECT_EQ(keyboard_ring_count(), 0);
    // Room again after reading.
    EXPECT_TRUE(keyboard_ring_push('z', 0));
}

TEST_F(ServicesTest, WaitingForAKeyRunsTimeOnToTheMomentItIsTyped) {
    // Event times are absolute microseconds on the same scale as now_us(), not delays from the
    // moment of the call.
    headless.schedule(7000000, [] { keyboard_ring_push('x', 0); });
    uint8_t key;
    uint8_t aux;
    kbd_get_key(&key, &aux);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(headless.now_us(), 7000000 + pacing::PUMP_US);  // the look that took it
}

TEST_F(ServicesTest, FlushAndWaitKeyDropTypedAheadKeys) {
    keyboard_ring_push('a', 0);
    keyboard_ring_push('b', 0);
    kbd_flush();
    EXPECT_EQ(keyboard_ring_count(), 0);
    keyboard_ring_push('c', 0);
    headless.schedule(1000, [] { keyboard_ring_push('d', 0); });
    headless.schedule(2000, [] { keyboard_ring_push('e', 0); });
    kbd_wait_key();  // drops c, then takes d
    uint8_t key;
    uint8_t aux;
    // Only e may be left: had the wait accepted c, or left d in the ring, this read would give d.
    kbd_get_key(&key, &aux);
    EXPECT_EQ(key, 'e');
}

TEST_F(ServicesTest, ConsoleInputGivesZeroThenTheScanCodeOfAnExtendedKey) {
    keyboard_ring_push('q', 0x10);
    keyboard_ring_push(0, 75);
    keyboard_ring_push(13, 0x1C);
    // Three keys make four codes. The extended key takes two reads, 0 and then 75, so the reader
    // has to hold the 75 over between calls; the scan code 0x1C of key 13 never shows.
    const std::vector<uint8_t> expected = {'q', 0, 75, 13};
    for (uint8_t code : expected) {
        EXPECT_EQ(kbd_read_console_code(), code);
    }
}

TEST_F(ServicesTest, WaitingWithNothingLeftToComeEndsTheRun) {
    // With an empty ring and no event scheduled the wait can't finish, so the headless kit leaves
    // it by throwing ProgramExit.
    try {
        uint8_t key;
        uint8_t aux;
        kbd_get_key(&key, &aux);
        FAIL() << "the wait returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
}

TEST_F(ServicesTest, RandomGeneratorGivesTheClassicSequence) {
    random_seed(1);
    // These fit state * 1103515245 + 12345 with the low 16 bits dropped and 15 kept: seed 1 gives
    // 1103527590, and 1103527590 / 65536 is 16838.
    const int16_t from_one[] = {16838, 5758, 10113, 17515, 31051};
    for (int16_t value : from_one) {
        EXPECT_EQ(random_next(), value);
    }
    random_seed(1767225600u);
    const int16_t first = random_next();
    random_seed(1767225600u);
    EXPECT_EQ(random_next(), first);
    for (int i = 0; i < 1000; ++i) {
        const int16_t value = random_next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RANDOM_MAX);
    }
}

TEST_F(ServicesTest, ClockCountsWholeSecondsFromTheCalendarStart) {
    headless.set_calendar_start(1767225600);  // 2026-01-01T00:00:00
    EXPECT_EQ(clock_seconds(), 1767225600);
    // One microsecond short of a second: the clock must round down, not to the nearest.
    headless.spend_us(999999);
    EXPECT_EQ(clock_seconds(), 1767225600);
    clock_sleep(3);
    EXPECT_EQ(clock_seconds(), 1767225603);
    // The few seconds already run can't carry a midnight start into 1 March, so the leap day
    // itself must come back.
    headless.set_calendar_start(1709164800);  // 2024-02-29T00:00:00
    const CalendarDate date = clock_date();
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(date.year, 2024);
}

TEST_F(ServicesTest, SpeakerPortsReportTonesAndRestoreTheControlPort) {
    const uint8_t before = port_in(PORT_SPEAKER_CONTROL);
    port_out(PORT_SPEAKER_CONTROL, before | 3);
    // 0xB6 selects timer channel 2, low byte then high byte, square wave. The two writes after it
    // must keep that order: 1193280 / 3000 is 397, or 0x18D, sent as 0x8D and then 1.
    port_out(PORT_TIMER_COMMAND, 0xB6);
    port_out(PORT_TIMER_CHANNEL_2, 1193280 / 3000 & 0xFF);
    port_out(PORT_TIMER_CHANNEL_2, 1193280 / 3000 >> 8);
    port_count_steps(5000);
    port_out(PORT_TIMER_COMMAND, 0xB6);
    port_out(PORT_TIMER_CHANNEL_2, 1193280 / 2900 & 0xFF);
    port_out(PORT_TIMER_CHANNEL_2, 1193280 / 2900 >> 8);
    port_count_steps(5000);
    port_out(PORT_SPEAKER_CONTROL, before);
    EXPECT_EQ(port_in(PORT_SPEAKER_CONTROL), before);
    // An assertion that stops the test, since back() needs at least one tone.
    ASSERT_GE(headless.tones().size(), 2u);
    const auto& last = headless.tones().back();
    EXPECT_EQ(last.divisor, 1193280u / 2900u);
    EXPECT_EQ(last.end_us - last.start_us, 5000);
    // The pitch changed while the speaker stayed on, so both tones count as one sweep.
    EXPECT_EQ(headless.sweeps(), 1);
}

TEST(BesselI0, AgreesWithTheStandardLibraryOverTheSynthesisersRange) {
    for (const double x : {0.0, 1e-9, 0.25, 1.0, 2.5, 4.0, 7.9, 8.0, 12.5, 20.0, 30.0}) {
        const double expected = std::cyl_bessel_i(0.0, x);
        // The tolerance is relative, as the function grows from 1 at x = 0 to about 7.8e11 at x =
        // 30; it is never zero, because the function is never below 1.
        EXPECT_NEAR(bessel_i0(x), expected, expected * 1e-14) << x;
    }
}

}  // namespace
