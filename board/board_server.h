// SPDX-License-Identifier: GPL-2.0-or-later
// The board's HTTP service: submissions, the board as JSON and HTML, entries and their
// recordings, health and metrics, and the admin's removal of an entry.
#pragma once

#include <httplib.h>

#include <string>

#include "board/board_metrics.h"
#include "board/board_options.h"
#include "board/bounded_server.h"
#include "board/rate_limiter.h"
#include "board/replay_links.h"
#include "board/store.h"
#include "board/verifier_pool.h"

class BoardServer {
  public:
    // admin_token: empty when no admin is configured (no removals then).
    BoardServer(const BoardOptions& options, Store& store, VerifierPool& pool,
                BoardMetrics& metrics, std::string admin_token);
    // Serves until stop(); false if the address cannot be bound.
    bool listen();
    void stop();

  private:
    void routes();
    void submit(const httplib::Request& request, httplib::Response& response);
    void show_board(const httplib::Request& request, httplib::Response& response, bool html);
    void remove_entry(const httplib::Request& request, httplib::Response& response);

    const BoardOptions& options_;
    Store& store_;
    VerifierPool& pool_;
    BoardMetrics& metrics_;
    const std::string admin_token_;
    RateLimiter submits_;
    RateLimiter reads_;
    ReplayLinks replay_links_;
    int listening_socket_ = -1;
    BoundedServer server_;
};
