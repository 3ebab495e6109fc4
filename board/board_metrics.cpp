// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board_metrics.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps a sliding minute of finished verifications and turns it into throughput and timing
// figures. Workers report through verification_done(), and snapshot() reads under the same mutex,
// so a snapshot never sees a half-made update. Both drop entries over 60 seconds old, so the
// figures fade to zero when no work arrives, while the two totals only grow.
constexpr auto WINDOW = std::chrono::seconds(60);

}  // namespace

void BoardMetrics::verification_done(bool verified, int64_t wall_ms) {
    std::lock_guard lock(mutex_);
    (verified ? verified_ : refused_) += 1;
    // The time is taken under the lock, so entries go in oldest first and trimming from the front
    // is enough.
    const auto now = Clock::now();
    recent_.push_back({now, wall_ms});
    while (!recent_.empty() && now - recent_.front().at > WINDOW) {
        recent_.pop_front();
    }
}

nlohmann::json BoardMetrics::snapshot(int64_t queue_length, int workers) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    while (!recent_.empty() && now - recent_.front().at > WINDOW) {
        recent_.pop_front();
    }
    std::vector<int64_t> times;
    for (const Done& done : recent_) {
        times.push_back(done.wall_ms);
    }
    std::sort(times.begin(), times.end());
    // The index is rounded down: with 10 times, p50 is times[4], p99 is times[8] and max is
    // times[9]. The empty test also keeps size() - 1 from wrapping around.
    const auto at = [&](double fraction) -> int64_t {
        return times.empty() ? 0 : times[static_cast<size_t>(fraction * (times.size() - 1))];
    };
    // A board up for 10 seconds divides by 10, not 60, so its early rate is not understated; the
    // floor of 1 avoids dividing by almost nothing.
    const double window_s =
        std::min<double>(std::chrono::duration<double>(WINDOW).count(),
                         std::max(1.0, std::chrono::duration<double>(now - started_).count()));
    return {{"queue_length", queue_length},
            {"workers", workers},
            {"verified_total", verified_},
            {"refused_total", refused_},
            {"verifications_per_second", static_cast<double>(times.size()) / window_s},
            {"verification_ms", {{"p50", at(0.5)}, {"p99", at(0.99)}, {"max", at(1.0)}}}};
}
