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
    if (carried_us < 9e18) {
        // For such sums the conversion truncates, which is the floor, and is quicker.
        const auto whole = static_cast<int64_t>(carried_us);
        carried_us -= static_cast<double>(whole);
        emulated_spend_us(whole);
        return;
    }
    const double whole = std::floor(carried_us);
    carried_us -= whole;
    emulated_spend_us(static_cast<int64_t>(whole));
}

void pacing_reset() {
    carried_us = 0.0;
}
