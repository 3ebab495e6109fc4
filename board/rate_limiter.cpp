// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/rate_limiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Charges one token per call against a client's bucket, which is refilled from the time elapsed
// whenever it is looked at, so no timer runs. One mutex guards the buckets.
constexpr size_t MAX_CLIENTS = 100000;

}  // namespace

int RateLimiter::take(const std::string& client) {
    if (per_minute_ <= 0) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const auto refill = [&](Bucket& bucket) {
        const double minutes = std::chrono::duration<double>(now - bucket.filled).count() / 60;
        bucket.tokens = std::min(burst_, bucket.tokens + minutes * per_minute_);
        bucket.filled = now;
    };
    if (buckets_.size() >= MAX_CLIENTS) {
        // Forget the clients whose buckets are full again: they lose nothing.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            refill(it->second);
            it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [found, added] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& bucket = found->second;
    // A bucket just made was filled at now, so this adds nothing to it.
    refill(bucket);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // Rounded up, so that a whole token is there after the wait: 0.25 tokens at 6 a minute give
    // 0.75 * 60 / 6 = 7.5, so 8 seconds.
    return static_cast<int>(std::ceil((1 - bucket.tokens) * 60 / per_minute_));
}
