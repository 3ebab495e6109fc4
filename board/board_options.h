// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of vorka-board.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/replay_sandbox.h"

struct BoardOptions {
    std::string listen = "127.0.0.1";
    int port = 8100;
    std::string database = "vorka-board.sqlite";
    std::string tool;   // vorka-script
    std::string image;  // vorka.img
    std::string temp_root = "/tmp";
    std::string owner;  // default: host name and port
    int workers = 0;    // 0: one per core
    int queue_limit = 1000;
    int max_connections = 64;
    double submits_per_minute = 6;
    double reads_per_minute = 1200;
    double answer_wait_seconds = 10;
    double request_seconds = 30;  // to send a whole request, and to take a whole answer
    ReplayLimits limits;
    std::vector<std::string> page_origins;  // CORS
    std::string page;                       // the game page the replay links open; none if empty
};

// The options, or nothing after a message on standard error (exit code 2).
std::optional<BoardOptions> parse_board_options(int argc, char** argv);
