// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/score_list.h"

#include <cstring>
#include <span>

#include "platform/kit.h"
#include "render/screen_layout.h"
#include "scores/score_entry.h"
#include "state/settings.h"

namespace scores {

namespace {

constexpr int16_t NEW_LINE_COLOR = 14;
constexpr int16_t OLD_LINE_COLOR = 4;
constexpr int16_t LIST_COLOR = 12;

struct Heading {
    int16_t row;
    int16_t col;
    const char* text;
};

constexpr Heading new_entry_headings[] = {
    {4, 22, "JOIN THE BEST OF THE BEST!"},
    {6, 26, "Enter Name Please:"},
    {22, 20, "Type name and press [Enter] key"},
};

constexpr Heading score_list_headings[] = {
    {4, 27, "V O R K A"},
    {6, 26, "The Best of the Best:"},
};

// A text field as a string that ends within the field, whether or not the field holds its zero.
struct FieldText {
    char text[SCORE_TEXT_BYTES + 1];
};

FieldText field_text(const char (&field)[SCORE_TEXT_BYTES]) {
    FieldText copy{};
    // Mended: a field without its zero byte shows its own 11 bytes and never what follows.
    std::memcpy(copy.text, field, SCORE_TEXT_BYTES);
    return copy;
}

// The pit with its rim in the frame colour, the headings and the black list box.
void draw_list_frame(std::span<const Heading> headings) {
    render::cover_pit_for_text();
    for (const Heading& heading : headings) {
        gfx_locate(heading.row, heading.col);
        gfx_text(heading.text, static_cast<int16_t>(std::strlen(heading.text)));
    }
    gfx_set_color(0);
    gfx_rect(120, 450, 110, 280);
}

void draw_score_line(int place, const ScoreEntry& entry) {
    char line[SCORE_LINE_BYTES];
    format_score_line(place, entry, line);
    gfx_locate(static_cast<int16_t>(SCORE_LIST_ROW + place), SCORE_LIST_COLUMN);
    gfx_text(line, SCORE_LINE_CHARS);
}

}  // namespace

void format_score_line(int place, const ScoreEntry& entry, char (&line)[SCORE_LINE_BYTES]) {
    std::snprintf(line, sizeof line, "%2d %-10s %10ld %10s\n", place + 1,
                  field_text(entry.name).text, static_cast<long>(entry.score),
                  field_text(entry.date).text);
}

void show_new_entry() {
    const ScoreTable score_table = read_score_file();
    draw_list_frame(new_entry_headings);
    for (int place = 0; place < SCORE_ENTRIES; ++place) {
        gfx_set_color(place == new_entry_index ? NEW_LINE_COLOR : OLD_LINE_COLOR);
        draw_score_line(place, score_table[place]);
    }
    gfx_fade_in(2);
}

void draw_score_list() {
    const ScoreTable score_table = read_score_file();
    draw_list_frame(score_list_headings);
    gfx_set_color(LIST_COLOR);
    for (int place = 0; place < SCORE_ENTRIES; ++place) {
        draw_score_line(place, score_table[place]);
    }
}

}  // namespace scores
