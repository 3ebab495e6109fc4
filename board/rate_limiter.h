// SPDX-License-Identifier: GPL-2.0-or-later
// Rate limits per client address: a bucket of tokens for each, filled at a steady rate up to a
// burst.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
  public:
    // per_minute 0: no limit.
    RateLimiter(double per_minute, double burst) : per_minute_(per_minute), burst_(burst) {}
    // 0 if the client may go on now, else the seconds it should wait.
    int take(const std::string& client);

  private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point filled;
    };
    const double per_minute_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
