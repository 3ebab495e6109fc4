// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated_clock.h"

#include <algorithm>

#include "platform/backend.h"

namespace {

constexpr int64_t US_PER_SECOND = 1000000;
constexpr int64_t SECONDS_PER_DAY = 86400;

int64_t now_us = 0;

}  // namespace

int64_t floor_div(int64_t a, int64_t b) {
    // Division in C++ truncates towards zero, so one is taken off when a remainder is left and the
    // signs differ: -1 / 86400 is 0, corrected to -1.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

int64_t emulated_now_us() {
    return now_us;
}

void emulated_spend_us(int64_t us) {
    if (us <= 0) {
        return;
    }
    now_us += us;
    backend().time_passed(now_us);
}

void emulated_idle() {
    const int64_t until = next_calendar_second_us(now_us);
    // Whatever the backend answers, the clamp keeps the clock from running back or passing the
    // change of second.
    const int64_t ends = std::clamp(backend().idle(now_us, until), now_us, until);
    if (ends > now_us) {
        now_us = ends;
        backend().time_passed(now_us);
    }
}

void emulated_clock_reset() {
    now_us = 0;
}

int64_t calendar_now_us() {
    return backend().calendar_start_us() + now_us;
}

int64_t calendar_now_seconds() {
    return floor_div(calendar_now_us(), US_PER_SECOND);
}

int64_t next_calendar_second_us(int64_t at_us) {
    const int64_t start = backend().calendar_start_us();
    // Strictly later than at_us, even on a boundary: with start 0, 2500000 gives 3000000 and
    // 3000000 gives 4000000.
    return (floor_div(start + at_us, US_PER_SECOND) + 1) * US_PER_SECOND - start;
}

// Days since 1970-01-01 to the date of the proleptic Gregorian calendar.
CalendarDate calendar_date_of(int64_t seconds) {
    // Days are counted from 0000-03-01, so that a leap day comes last in its year. Day 0 becomes
    // 719468: era 4, day_of_era 135080, year_of_era 369, day_of_year 306, mp 10, hence 1 January
    // of 369 + 1600 + 1 = 1970.
    int64_t days = floor_div(seconds, SECONDS_PER_DAY) + 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t mp = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
    return CalendarDate{month, day, year};
}
