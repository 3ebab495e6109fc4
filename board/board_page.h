// SPDX-License-Identifier: GPL-2.0-or-later
// The board as a plain HTML page that needs no script: a form choosing the settings, the entries
// best first, and links to watch their replays on the game page and to their recordings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/store.h"

struct BoardView {
    GameSettings settings;
    int64_t page = 1;
    int64_t per_page = 20;
    int64_t total = 0;
    std::vector<Entry> entries;
    std::vector<std::string> replay_links;  // one for each entry; empty without a game page
};

std::string board_page_html(const BoardView& view);
// The query that shows this board's page page (settings and page number).
std::string board_query(const GameSettings& settings, int64_t page);
std::string html_escape(const std::string& text);
