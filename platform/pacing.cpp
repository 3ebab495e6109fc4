// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pacing.h"

#include <cmath>

#include "platform/emulated_clock.h"

namespace {
double carried_us = 0.0;
}

void pacing_spend(double us) {
    carried_us += us;
    double whole = std::floor(carried_us);
    if (whole >= 1.0) {
        carried_us -= whole;
        emulated_spend_us(static_cast<int64_t>(whole));
    }
}

void pacing_reset() {
    carried_us = 0.0;
}
