// SPDX-License-Identifier: GPL-2.0-or-later
// Calendar time, the whole-second sleep and the date.
#pragma once

#include <cstdint>

// Calendar time in whole seconds.
int32_t clock_seconds();
// Sleeps for whole seconds.
void clock_sleep(uint32_t seconds);

struct CalendarDate {
    int month;  // 1-12
    int day;    // 1-31
    int year;   // four digits
};
CalendarDate clock_date();
