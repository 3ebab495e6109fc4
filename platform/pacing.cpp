// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pacing.h"

#include <cmath>

#include "platform/emulated_clock.h"

namespace {
double carried_us = 0.0;
}

void pacing_spend(double us) {
    carried_us += us;
    // For the costs' non-negative sums the conversion truncates, which is the floor, and is
    // quicker.
    const double whole = carried_us >= 0 && carried_us < 9e18
                             ? static_cast<double>(static_cast<int64_t>(carried_us))
                             : std::floor(carried_us);
    if (whole >= 1.0) {
        carried_us -= whole;
        emulated_spend_us(static_cast<int64_t>(whole));
    }
}

void pacing_reset() {
    carried_us = 0.0;
}
