// SPDX-License-Identifier: GPL-2.0-or-later
// What the board has verified lately, for its metrics: verifications a second over the last
// minute and the time they took.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

class BoardMetrics {
  public:
    void verification_done(bool verified, int64_t wall_ms);
    // The figures, with the queue length given by the store.
    nlohmann::json snapshot(int64_t queue_length, int workers);

  private:
    using Clock = std::chrono::steady_clock;
    struct Done {
        Clock::time_point at;
        int64_t wall_ms;
    };
    std::mutex mutex_;
    std::deque<Done> recent_;  // the last minute's, oldest first
    int64_t verified_ = 0;
    int64_t refused_ = 0;
    const Clock::time_point started_ = Clock::now();
};
