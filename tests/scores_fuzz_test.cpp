// SPDX-License-Identifier: GPL-2.0-or-later
// Random and truncated score files: listing and entering scores keep to the fields and to the
// first 260 bytes.
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mechanics/scoring.h"
#include "scores/score_entry.h"
#include "scores/score_file.h"
#include "scores/score_list.h"
#include "state/counters.h"
#include "tests/scores_fixture.h"

namespace {

using ScoreFuzz = ScoresTest;

// Checks the score code against a small model of the file, over 300 rounds of damaged files. Each
// round writes a file, compares the table and the formatted lines with the model's records, then
// tries one score and compares the file again. Scores are joined from four bytes at offset 11,
// lowest first; the bytes are widened without sign, or one of 0x80 and above would set all the
// bits over it.
int32_t score_of(const std::string& record_bytes) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(record_bytes[11 + i])) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

// The records the file stands for: its whole records, then default ones.
std::vector<std::string> records_of(const std::string& bytes) {
    const std::string defaults = default_file_bytes();
    std::vector<std::string> records;
    for (size_t place = 0; place < 10; ++place) {
        // A record comes from the file only if its last byte is there: with 77 bytes place 1 ends
        // at 52 and counts, place 2 would end at 78 and is taken from the defaults.
        const std::string& from = 26 * (place + 1) <= bytes.size() ? bytes : defaults;
        records.push_back(from.substr(26 * place, 26));
    }
    return records;
}

// A field as text: up to its zero byte, or all eleven bytes.
std::string field_text(const std::string& field) {
    return field.substr(0, field.find('\0'));
}

TEST_F(ScoreFuzz, RandomFilesListAndTakeScoresWithinTheirFields) {
    std::mt19937 random(20260101);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Either random bytes, or a default table with some bytes changed; some cut short.
        const size_t length = std::uniform_int_distribution<size_t>(0, 330)(random);
        std::string bytes = default_file_bytes() + std::string(70, '~');
        const int changes = round % 2 == 0 ? 400 : 12;
        for (int i = 0; i < changes; ++i) {
            const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
            // One change in four, on average, is forced to zero, so fields often end early.
            bytes[at] = static_cast<char>(random() % 4 == 0 ? 0 : random());
        }
        bytes.resize(length);
        write_bytes(bytes);
        const std::vector<std::string> records = records_of(bytes);

        const scores::ScoreTable table = scores::read_score_file();
        scores::draw_score_list();
        for (int place = 0; place < 10; ++place) {
            const scores::ScoreEntry& entry = table[place];
            ASSERT_EQ(std::string(entry.name, 11), records[place].substr(0, 11));
            ASSERT_EQ(entry.score, score_of(records[place]));
            ASSERT_EQ(std::string(entry.date, 11), records[place].substr(15, 11));
            char line[scores::SCORE_LINE_BYTES];
            scores::format_score_line(place, entry, line);
            const std::string name = field_text(records[place].substr(0, 11));
            ASSERT_GE(std::strlen(line), 35u);
            ASSERT_EQ(std::string(line + 3, name.size()), name);
        }

        const int32_t last = score_of(records[9]);
        // The last score itself does not enter, since a new one has to be greater; last + 1 is the
        // lowest that does. At INT32_MAX the addition would overflow, so last is used again.
        const int32_t candidates[] = {last, last == INT32_MAX ? last : last + 1, INT32_MIN,
                                      INT32_MAX, static_cast<int32_t>(random())};
        const int32_t score = candidates[random() % 5];
        // Entered below every entry it does not beat, at or above place 9.
        std::vector<std::string> expected = records;
        if (score > last) {
            size_t place = 9;
            // Equal scores stay above the new one, and the walk stops at the first entry not
            // beaten. The records may be unsorted: with 900, 3, 5 at the end, 10 passes 5 and 3
            // and stops below 900.
            while (place > 0 && score_of(records[place - 1]) < score) {
                --place;
            }
            expected.insert(expected.begin() + static_cast<long>(place),
                            record(text_field(""), score, text_field(" 1- 1-2026")));
            expected.resize(10);
            // Enter is scheduled only when a name is asked for; otherwise it would be left over
            // for a later round.
            type_later({{13, 0x1C}});
        }
        state::score = score;
        scores::insert_score();
        const std::string after = read_bytes();
        if (score > last) {
            std::string first_260;
            for (const std::string& r : expected) {
                first_260 += r;
            }
            ASSERT_EQ(after.substr(0, 260), first_260);
            ASSERT_EQ(after.size(), std::max<size_t>(260, bytes.size()));
            ASSERT_EQ(after.substr(260), bytes.size() > 260 ? bytes.substr(260) : "");
        } else {
            // A score that does not enter leaves even a short file as it is, without filling it up
            // to 260 bytes.
            ASSERT_EQ(after, bytes);
        }
    }
}

}  // namespace
