// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/real_time_pace.h"

// Emulated time runs as a straight line of slope pace_ through one anchor pair, and both forgiving
// lag and changing the pace move that anchor.
int64_t RealTimePace::emulated_at(int64_t real_us) const {
    return anchor_emulated_us_ + (real_us - anchor_real_us_) * pace_;
}

int64_t RealTimePace::real_at(int64_t at_us) const {
    const int64_t emulated = at_us - anchor_emulated_us_;
    // Rounded up, so that real time has really reached the moment.
    return anchor_real_us_ + (emulated >= 0 ? (emulated + pace_ - 1) / pace_ : emulated / pace_);
}

int64_t RealTimePace::forgive_lag(int64_t now_us, int64_t real_us) {
    const int64_t lag = emulated_at(real_us) - now_us;
    if (lag <= LAG_KEPT_US) {
        return 0;
    }
    anchor_real_us_ = real_us;
    anchor_emulated_us_ = now_us + LAG_KEPT_US;
    return lag - LAG_KEPT_US;
}

void RealTimePace::set_pace(int pace, int64_t real_us) {
    if (pace == pace_ || pace < 1) {
        return;
    }
    // Computed while pace_ and anchor_real_us_ still hold their old values, so emulated time goes
    // on without a jump.
    anchor_emulated_us_ = emulated_at(real_us);
    anchor_real_us_ = real_us;
    pace_ = pace;
}
