// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pacing.h"

#include <cmath>

#include "platform/emulated_clock.h"

namespace {
double carried_us = 0.0;
}

void pacing_spend(double us) {
    carried_us += us;
    // The whole part is at least 1 exactly when the sum is; below that nothing is charged.
    if (!(carried_us >= 1.0)) {
        return;
    }
    // For such sums the conversion truncates, which is the floor, and is quicker.
    const double whole = carried_us < 9e18 ? static_cast<double>(static_cast<int64_t>(carried_us))
                                           : std::floor(carried_us);
    carried_us -= whole;
    emulated_spend_us(static_cast<int64_t>(whole));
}

void pacing_reset() {
    carried_us = 0.0;
}
