// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/clock.h"

#include "platform/emulated_clock.h"

int32_t clock_seconds() {
    return static_cast<int32_t>(calendar_now_seconds());
}

void clock_sleep(uint32_t seconds) {
    // Widened to 64 bits before the multiplication, which in 32 bits would wrap from 4295 seconds
    // on.
    emulated_spend_us(static_cast<int64_t>(seconds) * 1000000);
}

CalendarDate clock_date() {
    return calendar_date_of(calendar_now_seconds());
}
