// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/name_entry.h"

#include <cstring>

#include "platform/kit.h"
#include "scores/score_entry.h"
#include "scores/score_file.h"
#include "scores/score_file_error.h"
#include "scores/score_list.h"

namespace scores {

namespace {

constexpr int NAME_CHARS = SCORE_TEXT_BYTES - 1;
constexpr int16_t TYPED_COLOR = 14;

void draw_name_char(const char* name, int count, int16_t color) {
    gfx_set_color(color);
    gfx_locate(static_cast<int16_t>(SCORE_LIST_ROW + new_entry_index),
               static_cast<int16_t>(SCORE_NAME_COLUMN + count));
    gfx_text(name + count, 1);
}

bool same_entry(const ScoreEntry& a, const ScoreEntry& b) {
    return std::memcmp(a.name, b.name, SCORE_TEXT_BYTES) == 0 && a.score == b.score &&
           std::memcmp(a.date, b.date, SCORE_TEXT_BYTES) == 0;
}

// As text: up to and with its zero byte; an extended key's zero ends the stored name.
void copy_name(char* field, const char* name) {
    for (int i = 0; i < SCORE_TEXT_BYTES; ++i) {
        field[i] = name[i];
        if (name[i] == 0) {
            break;
        }
    }
}

// Mended: the table as the file holds it now, locked, with the name put into the new entry:
// another game or vorka-script may have written an entry of its own since this one was placed
// (the game ran alone; the port does not). The entry is found by its blank name, score and date,
// at its own place first; when it has gone, it is placed anew by the game's rule.
void merge_name(ScoreTable& table, const char* name) {
    int found = -1;
    if (same_entry(table[new_entry_index], new_entry)) {
        found = new_entry_index;
    }
    for (int place = 0; found < 0 && place < SCORE_ENTRIES; ++place) {
        if (same_entry(table[place], new_entry)) {
            found = place;
        }
    }
    if (found >= 0) {
        copy_name(table[found].name, name);
        return;
    }
    ScoreEntry named = new_entry;
    copy_name(named.name, name);
    place_entry(table, named);
}

}  // namespace

void enter_name() {
    char name[SCORE_TEXT_BYTES] = "          ";
    int count = 0;
    FILE* file = open_score_file("r+b");
    kbd_flush();
    for (;;) {
        const uint8_t code = kbd_read_console_code();
        // Kept: with ten characters typed, any key ends the entry and is not stored. Before that,
        // every code but Enter and Backspace is stored and drawn, Esc and both codes of an
        // extended key included.
        if (code == CHAR_ENTER || count == NAME_CHARS) {
            break;
        }
        if (code == CHAR_BACKSPACE) {
            if (count > 0) {
                --count;
                draw_name_char(name, count, 0);  // colour 0 erases the glyph
            }
            name[count] = ' ';
        } else {
            name[count] = static_cast<char>(code);
            draw_name_char(name, count, TYPED_COLOR);
            ++count;
        }
    }
    for (char& c : name) {
        if (c == CHAR_LINE_FEED) {
            c = ' ';
        }
    }
    if (file == nullptr) {
        return;
    }
    lock_score_file(file);
    ScoreTable score_table = read_score_table(file);
    merge_name(score_table, name);
    if (!close_score_file(file, write_score_table(file, score_table))) {
        show_score_file_error();
    }
}

}  // namespace scores
