// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/score_entry.h"

#include <cstring>
#include <utility>

#include "platform/kit.h"
#include "render/game_screen.h"
#include "render/screen_layout.h"
#include "scores/name_entry.h"
#include "scores/score_file.h"
#include "scores/score_file_error.h"
#include "scores/score_list.h"
#include "state/counters.h"

namespace scores {

int16_t new_entry_index;
ScoreEntry new_entry;

namespace {

// Ten blanks for a name, the game's score and today's date.
ScoreEntry new_score_entry() {
    ScoreEntry entry{};
    std::memcpy(entry.name, "          ", SCORE_TEXT_BYTES);
    entry.score = state::score;
    const CalendarDate today = clock_date();
    std::snprintf(entry.date, sizeof entry.date, "%2d-%2d-%4d", today.month, today.day, today.year);
    return entry;
}

}  // namespace

int place_entry(ScoreTable& table, const ScoreEntry& entry) {
    if (entry.score <= table[SCORE_ENTRIES - 1].score) {
        return -1;
    }
    int place = SCORE_ENTRIES - 1;
    table[place] = entry;
    // Kept: up past every lower score only, so an equal score stays below the older entry.
    while (place > 0 && table[place].score > table[place - 1].score) {
        std::swap(table[place], table[place - 1]);
        --place;
    }
    return place;
}

void after_game_scores() {
    gfx_erase();
    render::draw_game_screen();
    gfx_set_color(0);
    render::fill_rect(render::PIT_AREA);
    // Kept: "r+b", then "wb": a read-only file gives the error after every game, and a write-only
    // one is replaced by the default table.
    if (!ensure_score_file("r+b")) {
        return;
    }
    insert_score();
}

void insert_score() {
    FILE* file = open_score_file("r+b");
    // Mended: a file that cannot be opened again for the update is skipped, not written through.
    if (file == nullptr) {
        return;
    }
    // Port: held locked from the read to the write, as another game may update the file too.
    lock_score_file(file);
    ScoreTable score_table = read_score_table(file);
    const ScoreEntry entry = new_score_entry();
    const int place = place_entry(score_table, entry);
    if (place < 0) {
        std::fclose(file);
        return;
    }
    new_entry_index = static_cast<int16_t>(place);
    new_entry = entry;
    // Mended: a table that cannot be written gives the score-file error, and no name is asked for.
    if (!close_score_file(file, write_score_table(file, score_table))) {
        show_score_file_error();
        return;
    }
    show_new_entry();
    gfx_set_active_page(0);
    enter_name();
    gfx_set_active_page(1);
}

void reset_scores() {
    new_entry_index = 0;
    score_file_path = SCORE_FILE_NAME;
    new_entry = ScoreEntry{};
}

}  // namespace scores
