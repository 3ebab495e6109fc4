// SPDX-License-Identifier: GPL-2.0-or-later
// The numbered migrations of the board's one schema, each in the two dialects. Applied in order at
// start-up; a database records the versions it has.
#pragma once

#include <vector>

struct Migration {
    int version;
    const char* sqlite;
    const char* postgresql;
};

const std::vector<Migration>& board_migrations();
