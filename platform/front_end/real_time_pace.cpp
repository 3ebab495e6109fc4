// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/real_time_pace.h"

namespace {

// Quotients rounded down and up, of a divisor above 0.
int64_t quotient_down(int64_t a, int64_t b) {
    // Division in C++ rounds toward zero, so -7 / 2 gives -3; the 1 taken away makes it -4.
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

int64_t quotient_up(int64_t a, int64_t b) {
    return a / b + (a % b != 0 && a > 0 ? 1 : 0);
}

}  // namespace

int64_t RealTimePace::emulated_at(int64_t real_us) const {
    return anchor_emulated_us_ +
           quotient_down((real_us - anchor_real_us_) * pace_.emulated, pace_.real);
}

int64_t RealTimePace::real_at(int64_t at_us) const {
    // Rounded up, so that real time has really reached the moment.
    return anchor_real_us_ +
           quotient_up((at_us - anchor_emulated_us_) * pace_.real, pace_.emulated);
}

int64_t RealTimePace::forgive_lag(int64_t now_us, int64_t real_us) {
    const int64_t lag = emulated_at(real_us) - now_us;
    if (lag <= LAG_KEPT_US) {
        return 0;
    }
    // With now_us 2000000 and a lag of 40000, the anchor stands for 2025000 and 15000 is answered;
    // measured again at once, the lag is the 25000 kept.
    anchor_real_us_ = real_us;
    anchor_emulated_us_ = now_us + LAG_KEPT_US;
    return lag - LAG_KEPT_US;
}

void RealTimePace::set_pace(Pace pace, int64_t real_us) {
    if (pace == pace_ || pace.emulated < 1 || pace.real < 1) {
        return;
    }
    // Worked out under the old pace and anchor, so it must precede both changes; emulated time
    // then goes on from the same moment without a leap.
    anchor_emulated_us_ = emulated_at(real_us);
    anchor_real_us_ = real_us;
    pace_ = pace;
}
