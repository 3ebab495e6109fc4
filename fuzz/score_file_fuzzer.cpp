// SPDX-License-Identifier: GPL-2.0-or-later
// The score file on any bytes, read as the scores screen reads it to draw the list, and as the
// after-game path reads and rewrites it to enter a score with its name. Input: one byte choosing
// the game's score (the tenth entry's score plus one, the four bytes that follow, the largest
// score, or the tenth entry's own score), those four bytes, one byte giving a number of name keys
// (at most 14), that many (character, scan code) pairs; the rest of the input is vorka.dat.
//
// Listing never changes the file; entering a score changes it only by putting the score at
// new_entry_index in the first 260 bytes, leaving every byte after them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_session.h"
#include "fuzz/page_checks.h"
#include "mechanics/scoring.h"
#include "platform/keyboard_ring.h"
#include "scores/score_entry.h"
#include "scores/score_file.h"
#include "scores/score_list.h"
#include "state/counters.h"

namespace {

constexpr size_t TABLE_BYTES = scores::SCORE_ENTRIES * scores::SCORE_ENTRY_BYTES;
constexpr int MAX_NAME_KEYS = 14;  // with the Enter that ends the entry, the ring's 15 keys

// Takes the fields off the front of the input; a field past its end reads as zero.
class InputReader {
  public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t int32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(byte()) << (8 * i);
        }
        return static_cast<int32_t>(value);
    }
    std::string rest() const {
        return at_ < size_ ? std::string(reinterpret_cast<const char*>(data_) + at_, size_ - at_)
                           : std::string();
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

int32_t game_score(uint8_t choice, int32_t given, int32_t tenth) {
    switch (choice % 4) {
        case 0:
            return tenth == INT32_MAX ? tenth : tenth + 1;
        case 1:
            return given;
        case 2:
            return INT32_MAX;
        default:
            return tenth;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    const uint8_t choice = input.byte();
    const int32_t given = input.int32();
    const int key_count = input.byte() % (MAX_NAME_KEYS + 1);
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    for (int i = 0; i < key_count; ++i) {
        const uint8_t character = input.byte();
        keys.emplace_back(character, input.byte());
    }
    const std::string before = input.rest();

    HeadlessBackend& headless = fresh_fuzz_kit();
    write_fuzz_file(scores::SCORE_FILE_NAME, reinterpret_cast<const uint8_t*>(before.data()),
                    before.size());
    FUZZ_CHECK(scores::ensure_score_file("rb"));
    scores::draw_score_list();
    check_pages_hold_colors();
    FUZZ_CHECK(read_fuzz_file(scores::SCORE_FILE_NAME) == before);

    const scores::ScoreTable table = scores::read_score_file();
    state::score = game_score(choice, given, table[scores::SCORE_ENTRIES - 1].score);
    const bool enters = state::score > table[scores::SCORE_ENTRIES - 1].score;
    // The keys come once the name entry waits for them; keys typed ahead would be dropped.
    headless.schedule(headless.now_us() + 30000000, [keys] {
        for (const auto& [character, scan] : keys) {
            keyboard_ring_push(character, scan);
        }
        keyboard_ring_push(13, 0x1C);
    });
    FUZZ_CHECK(scores::ensure_score_file("r+b"));
    scores::insert_score();
    check_pages_hold_colors();

    const std::string after = read_fuzz_file(scores::SCORE_FILE_NAME);
    if (!enters) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(after.size() == std::max(before.size(), TABLE_BYTES));
    FUZZ_CHECK(after.substr(TABLE_BYTES) ==
               (before.size() > TABLE_BYTES ? before.substr(TABLE_BYTES) : std::string()));
    const scores::ScoreTable entered = scores::read_score_file();
    FUZZ_CHECK(scores::new_entry_index >= 0 && scores::new_entry_index < scores::SCORE_ENTRIES);
    FUZZ_CHECK(entered[scores::new_entry_index].score == state::score);
    return 0;
}
