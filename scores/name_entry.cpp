#include "scores/name_entry.h"

#include "platform/kit.h"
#include "scores/score_entry.h"
#include "scores/score_file.h"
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

}  // namespace

void enter_name() {
    char name[SCORE_TEXT_BYTES] = "          ";
    int count = 0;
    FILE* file = open_score_file("r+b");
    ScoreTable score_table = read_score_table(file);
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
    // As text: up to and with its zero byte; an extended key's zero ends the stored name.
    char* field = score_table[new_entry_index].name;
    for (int i = 0; i < SCORE_TEXT_BYTES; ++i) {
        field[i] = name[i];
        if (name[i] == 0) {
            break;
        }
    }
    if (file != nullptr) {
        write_score_table(file, score_table);
        std::fclose(file);
    }
}

}  // namespace scores
