// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board_page.h"

#include <ctime>

namespace {

// Renders one page of the board as a single HTML string, from a BoardView that the caller has
// already filled; nothing here reads the store. The table of choices drives the settings form, and
// setting_value() finds which option of each list to preselect. The form and the previous and next
// links all lead back to /board with the same query names, so a choice made in one survives in the
// others. Text that is not built from numbers or constants goes through html_escape() before it
// enters the page.
struct Choice {
    const char* field;
    const char* label;
    std::vector<std::pair<int, const char*>> values;
};

// Built once, on first use, and shared by later requests. The field names must agree with
// setting_value(), board_query() and the query names the server reads, and the values must stay
// within the ranges it accepts, or the form would lead to a 400.
const std::vector<Choice>& choices() {
    static const std::vector<Choice> list = {
        {"depth", "Pit depth", {{16, "16"}, {12, "12"}, {9, "9"}}},
        {"skill", "Skill", {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}}},
        {"speed",
         "Starting speed",
         {{1, "1"},
          {2, "2"},
          {3, "3"},
          {4, "4"},
          {5, "5"},
          {6, "6"},
          {7, "7"},
          {8, "8"},
          {9, "9"},
          {10, "10"}}},
        {"blocks",
         "Block set",
         {{0, "small"}, {1, "medium"}, {2, "large 10%"}, {3, "large 20%"}, {4, "large 30%"}}},
        {"quick", "Quick Moves", {{0, "NORMAL"}, {1, "FASTER"}, {2, "FASTEST"}}},
    };
    return list;
}

// The last branch takes any other name as quick_moves, so a field added to choices() needs its own
// branch here.
int setting_value(const GameSettings& s, const std::string& field) {
    return field == "depth"    ? s.pit_depth
           : field == "skill"  ? s.skill_level
           : field == "speed"  ? s.start_speed
           : field == "blocks" ? s.block_set
                               : s.quick_moves;
}

std::string utc_date(int64_t unix_seconds) {
    const std::time_t when = static_cast<std::time_t>(unix_seconds);
    // gmtime_r fills a local struct, unlike gmtime with its shared buffer, so requests on several
    // threads do not disturb each other. A time of 0 gives "1970-01-01 00:00".
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

}  // namespace

std::string html_escape(const std::string& text) {
    std::string out;
    // One pass over the input, so the ampersands of the replacements are not escaped again. Both
    // kinds of quote are replaced because the result is also used inside attributes.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The result has no leading "?" and bare ampersands; whoever puts it into HTML must escape it.
// Numbers alone fill it, so no percent-encoding is needed.
std::string board_query(const GameSettings& s, int64_t page) {
    return "depth=" + std::to_string(s.pit_depth) + "&skill=" + std::to_string(s.skill_level) +
           "&speed=" + std::to_string(s.start_speed) + "&blocks=" + std::to_string(s.block_set) +
           "&quick=" + std::to_string(s.quick_moves) + "&page=" + std::to_string(page);
}

std::string board_page_html(const BoardView& view) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width\">"
        "<title>Vorka: the board</title>"
        "<style>body{font-family:sans-serif;margin:1em auto;max-width:60em}"
        "table{border-collapse:collapse}td,th{padding:.2em .6em;text-align:right}"
        "td.name{text-align:left}</style></head><body>\n"
        "<h1>Vorka: the board</h1>\n"
        "<p>Every entry was replayed by this server to its recorded end.</p>\n"
        "<form method=\"get\" action=\"/board\">\n";
    // The form sends no page number, so a new choice of settings starts again at page 1.
    for (const Choice& choice : choices()) {
        html += "<label>" + std::string(choice.label) + " <select name=\"" + choice.field + "\">";
        const int current = setting_value(view.settings, choice.field);
        for (const auto& [value, label] : choice.values) {
            html += "<option value=\"" + std::to_string(value) + "\"" +
                    (value == current ? " selected" : "") + ">" + label + "</option>";
        }
        html += "</select></label>\n";
    }
    html += "<button type=\"submit\">Show</button></form>\n";
    if (view.entries.empty()) {
        html += "<p>No entries with these settings yet.</p>\n";
    } else {
        html +=
            "<table><thead><tr><th>Rank</th><th>Name</th><th>Score</th><th>Cubes</th>"
            "<th>Blocks</th><th>Verified (UTC)</th><th>Replay</th></tr></thead><tbody>\n";
        // The rank continues over the pages: page 3 with 20 a page starts from 40, and the
        // increment in the row makes its first entry 41.
        int64_t rank = (view.page - 1) * view.per_page;
        for (size_t i = 0; i < view.entries.size(); ++i) {
            const Entry& entry = view.entries[i];
            const std::string id = std::to_string(entry.id);
            const std::string recording = "/api/entries/" + id + "/recording";
            // A list of links shorter than the entries counts as having no link for the rest. The
            // reference keeps the chosen string alive for this turn of the loop.
            const std::string& link = i < view.replay_links.size() ? view.replay_links[i] : "";
            const std::string watch =
                link.empty() ? "" : "<a href=\"" + html_escape(link) + "\">watch</a> ";
            html += "<tr><td>" + std::to_string(++rank) + "</td><td class=\"name\">" +
                    html_escape(entry.name) + "</td><td>" + std::to_string(entry.game.score) +
                    "</td><td>" + std::to_string(entry.game.cubes_used) + "</td><td>" +
                    std::to_string(entry.game.blocks_used) + "</td><td>" +
                    utc_date(entry.verified_at) + "</td><td>" + watch + "<a href=\"" + recording +
                    "\">file</a></td></tr>\n";
        }
        html += "</tbody></table>\n";
    }
    // Rounds up: 41 entries at 20 a page give 60 / 20 = 3 pages. An empty board gives 0, shown
    // below as 1. per_page must not be 0.
    const int64_t pages = (view.total + view.per_page - 1) / view.per_page;
    html += "<p>";
    if (view.page > 1) {
        html += "<a href=\"/board?" + html_escape(board_query(view.settings, view.page - 1)) +
                "\">previous</a> ";
    }
    html += "page " + std::to_string(view.page) + " of " + std::to_string(pages < 1 ? 1 : pages);
    // Compared with the unadjusted count, so an empty board offers no next page, nor does a page
    // number past the end.
    if (view.page < pages) {
        html += " <a href=\"/board?" + html_escape(board_query(view.settings, view.page + 1)) +
                "\">next</a>";
    }
    html += "</p>\n</body></html>\n";
    return html;
}
