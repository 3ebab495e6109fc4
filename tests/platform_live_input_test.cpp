// SPDX-License-Identifier: GPL-2.0-or-later
// The input of a backend that a person plays: what each pump hands over, and when an idle ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/front_end/live_input.h"
#include "platform/keyboard_ring.h"

namespace {

// Checks the queue between a player or a recording and the pump: input is put in with its moment,
// then taken up to a given moment and compared. This helper reduces the taken keys to their
// characters, so scan codes are not compared. Each test builds its own LiveInput, and the order of
// its calls matters, because a take removes what it hands over.
std::vector<uint8_t> characters(const BackendInput& input) {
    std::vector<uint8_t> typed;
    for (const PcKey& key : input.keys) {
        typed.push_back(key.character);
    }
    return typed;
}

}  // namespace

TEST(LiveInputTest, APumpHandsOverWhatCameInOrderOnceWithTheClose) {
    LiveInput input;
    EXPECT_FALSE(input.next_us().has_value());
    input.arrive(300, PcKey{'a', 0x1E});
    input.arrive(500, PcKey{'b', 0x30});
    input.close(700);
    EXPECT_TRUE(input.arrived());
    // The earliest waiting moment is reported, not the latest.
    EXPECT_EQ(input.next_us(), 300);

    BackendInput first;
    input.take(1000, first);
    EXPECT_EQ(characters(first), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_TRUE(first.close);

    // The close is handed over once, like a key; a second take must not repeat it.
    BackendInput second;
    input.take(2000, second);
    EXPECT_TRUE(second.keys.empty());
    EXPECT_FALSE(second.close);
    EXPECT_FALSE(input.arrived());
}

TEST(LiveInputTest, KeysBeyondARingsWorthAreLost) {
    LiveInput input;
    for (int i = 0; i < KEYBOARD_RING_KEYS; ++i) {
        EXPECT_TRUE(input.arrive(i, PcKey{static_cast<uint8_t>('a' + i), 0}));
    }
    // The newest key is refused and those already waiting stay, as the last character taken below
    // shows.
    EXPECT_FALSE(input.arrive(99, PcKey{'z', 0}));
    BackendInput taken;
    input.take(100, taken);
    ASSERT_EQ(taken.keys.size(), static_cast<size_t>(KEYBOARD_RING_KEYS));
    EXPECT_EQ(taken.keys.back().character, 'a' + KEYBOARD_RING_KEYS - 1);
}

TEST(LiveInputTest, AReplayHandsOverTheRecordingsKeysInTheirTimeBeforeACloseThatCame) {
    ScheduledInput recording;
    recording.type_keys(1000, {PcKey{'p', 0x19}});
    recording.type_keys(3000, {PcKey{13, 0x1C}});
    LiveInput input;
    input.replay(std::move(recording));
    EXPECT_TRUE(input.replaying());
    EXPECT_EQ(input.next_us(), 1000);
    EXPECT_FALSE(input.arrived());  // a scripted key ends an idle only in its time

    BackendInput early;
    // One microsecond before the first scripted key is due, nothing may come out.
    input.take(999, early);
    EXPECT_TRUE(early.keys.empty());

    input.close(2000);  // Esc in the window ends the replay
    // The key at 1000 still comes before the close at 2000, so the next moment does not change.
    EXPECT_EQ(input.next_us(), 1000);
    BackendInput due;
    input.take(2500, due);
    EXPECT_EQ(characters(due), (std::vector<uint8_t>{'p'}));
    EXPECT_TRUE(due.close);
    // The close does not discard the rest of the recording: the key at 3000 was not yet due at
    // 2500 and still waits.
    EXPECT_EQ(input.next_us(), 3000);
}
