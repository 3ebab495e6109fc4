// SPDX-License-Identifier: GPL-2.0-or-later
// The one emulated clock: its rule for polls, waits and costs, and how a window keeps it in step
// with real time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/emulated_clock.h"
#include "platform/front_end/real_time_pace.h"
#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/pacing.h"
#include "tests/support/kit_fixture.h"

namespace {

// A calendar start a quarter into a second: its second changes at 0.75 s, 1.75 s, ...
constexpr int64_t START_SECOND = 1767225600;
constexpr int64_t START_US = START_SECOND * 1000000 + 250000;

struct PollReturn {
    int64_t at_us;
    uint8_t key;
    int32_t second;  // the calendar second the game reads just after
    bool operator==(const PollReturn&) const = default;
};

void PrintTo(const PollReturn& r, std::ostream* os) {
    *os << "{" << r.at_us << ", " << int{r.key} << ", " << r.second << "}";
}

struct PollCase {
    const char* name;
    int64_t key_at_us;
    std::vector<PollReturn> expected;  // every poll up to the one that finds the key
};

// Each poll pumps (1 us), idles to the key or the second's change, whichever comes first, and
// pumps again; a pump takes the keys due by its moment.
const PollCase POLL_CASES[] = {
    {"KeyBeforeTheSecondChanges", 500000, {{500001, 'x', START_SECOND}}},
    {"KeyAtTheChange", 750000, {{750001, 'x', START_SECOND + 1}}},
    {"KeyAfterTheChange",
     1200000,
     {{750001, 0, START_SECOND + 1}, {1200001, 'x', START_SECOND + 1}}},
    {"KeyTwoChangesLater",
     2000000,
     {{750001, 0, START_SECOND + 1},
      {1750001, 0, START_SECOND + 2},
      {2000001, 'x', START_SECOND + 2}}},
};

class ClockPoll : public KitTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(ClockPoll, APollThatFindsNothingRunsOnToTheKeyOrTheNextSecond) {
    headless.set_calendar_start_us(START_US);
    headless.scheduled_input().type_keys(GetParam().key_at_us, {{'x', 0x2D}});
    std::vector<PollReturn> seen;
    for (uint8_t key = 0; key == 0 && seen.size() < 5;) {
        uint8_t aux;
        kbd_poll_key(&key, &aux);
        seen.push_back({headless.now_us(), key, clock_seconds()});
    }
    EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockPoll, ::testing::ValuesIn(POLL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The idles a backend is asked for: from where to where.
class IdleLog : public HeadlessBackend {
  public:
    int64_t idle(int64_t now_us, int64_t until_us) override {
        const int64_t ends = HeadlessBackend::idle(now_us, until_us);
        idles.push_back({now_us, ends});
        return ends;
    }
    std::vector<std::pair<int64_t, int64_t>> idles;
};

TEST_F(ClockPoll, AWaitForAKeyIdlesFromOneChangeOfTheSecondToTheNext) {
    IdleLog log;
    install_backend(&log);
    log.set_calendar_start_us(START_US);
    log.scheduled_input().type_keys(2500000, {{'x', 0x2D}});
    uint8_t key;
    uint8_t aux;
    kbd_get_key(&key, &aux);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(log.now_us(), 2500001);
    const std::vector<std::pair<int64_t, int64_t>> expected = {
        {1, 750000}, {750001, 1750000}, {1750001, 2500000}};
    EXPECT_EQ(log.idles, expected);
    install_backend(&headless);
}

TEST_F(ClockPoll, ADrawingCostSpansTheChangeAndAKeyThatCameMeanwhileWaitsForTheNextPump) {
    headless.set_calendar_start_us(START_US);
    emulated_spend_us(700000);
    headless.scheduled_input().type_keys(760000, {{'x', 0x2D}});
    EXPECT_EQ(clock_seconds(), START_SECOND);
    pacing_spend(100000.0);  // one drawing operation from 0.70 s to 0.80 s
    EXPECT_EQ(headless.now_us(), 800000);
    EXPECT_EQ(clock_seconds(), START_SECOND + 1);
    EXPECT_EQ(keyboard_ring_count(), 0);
    uint8_t key;
    uint8_t aux;
    kbd_poll_key(&key, &aux);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(headless.now_us(), 800001);
}

TEST_F(ClockPoll, TheDateFollowsTheCalendarAcrossMidnight) {
    headless.set_calendar_start_us((1709164800 - 1) * int64_t{1000000} + 999999);  // 2024-02-28
    EXPECT_EQ(clock_date().day, 28);
    emulated_spend_us(1);
    const CalendarDate date = clock_date();
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(date.year, 2024);
}

struct PaceCase {
    const char* name;
    int64_t emulated_now_us;
    int64_t real_us;
    int64_t forgiven_us;
    int64_t ahead_after_us;  // how far emulated time is then ahead of real time
};

// From the start, where real 0 stands for emulated 0.
const PaceCase PACE_CASES[] = {
    {"AheadSleeps", 1040000, 1000000, 0, 40000},
    {"InStep", 1000000, 1000000, 0, 0},
    {"ShortLagIsMadeUp", 1000000, 1000000 + RealTimePace::LAG_KEPT_US, 0,
     -RealTimePace::LAG_KEPT_US},
    {"StallIsForgiven", 1000000, 6000000, 5000000 - RealTimePace::LAG_KEPT_US,
     -RealTimePace::LAG_KEPT_US},
};

class ClockPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ClockPace, RealTimeMapsOntoEmulatedTimeAndAStallMovesOnlyTheMapping) {
    const PaceCase& c = GetParam();
    RealTimePace pace;
    EXPECT_EQ(pace.forgive_lag(c.emulated_now_us, c.real_us), c.forgiven_us);
    EXPECT_EQ(pace.ahead_us(c.emulated_now_us, c.real_us), c.ahead_after_us);
    // A second later in real time the mapping has moved on by a second: no racing to catch up.
    EXPECT_EQ(pace.emulated_at(c.real_us + 1000000) - pace.emulated_at(c.real_us), 1000000);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockPace, ::testing::ValuesIn(PACE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClockPaceHurried, EightTimesThePaceFromTheMomentItIsSet) {
    RealTimePace pace;
    pace.set_pace(Pace{8, 1}, 1000000);
    EXPECT_EQ(pace.emulated_at(1500000), 1000000 + 8 * 500000);
    EXPECT_EQ(pace.real_at(1000009), 1000002);  // rounded up: real time has reached it
    pace.set_pace(Pace{}, 2000000);
    EXPECT_EQ(pace.emulated_at(2000000), 9000000);
    EXPECT_EQ(pace.emulated_at(2000010), 9000010);
}

TEST(ClockPaceSlowed, HalfThePaceRoundsEmulatedTimeDownAndRealTimeUp) {
    RealTimePace pace;
    pace.set_pace(Pace{1, 2}, 1000000);
    EXPECT_EQ(pace.emulated_at(1000003), 1000001);
    EXPECT_EQ(pace.real_at(1000001), 1000002);
    EXPECT_EQ(pace.real_at(999999), 999998);  // before the anchor too
    EXPECT_EQ(pace.ahead_us(1000010, 1000000), 20);
    pace.set_pace(Pace{2, 4}, 1000004);  // the same pace: the anchor stays
    EXPECT_EQ(pace.emulated_at(1000005), 1000002);
}

}  // namespace
