// SPDX-License-Identifier: GPL-2.0-or-later
// The one emulated clock of every backend, and its rule.
//
// Drawing, tones and sleeps advance it by their costs (platform/pacing.h); a keyboard look that
// finds the ring empty advances it to the moment the next key arrives or to the next change of
// the calendar's second, whichever comes first (the game sees time only in whole calendar
// seconds). The calendar is the backend's start-up calendar plus emulated time.
#pragma once

#include <cstdint>

#include "platform/clock.h"

// Emulated time in microseconds since start-up.
int64_t emulated_now_us();
// Moves emulated time on by a cost and tells the backend.
void emulated_spend_us(int64_t us);
// The ring is empty after a pump: lets time run on to the next key or the next calendar second.
void emulated_idle();
// Back to emulated time 0.
void emulated_clock_reset();

// The calendar in microseconds (local wall time written as if UTC) and in whole seconds.
int64_t calendar_now_us();
int64_t calendar_now_seconds();
// The first emulated moment after now_us at which the calendar's second changes.
int64_t next_calendar_second_us(int64_t now_us);
// The date of a calendar time in whole seconds.
CalendarDate calendar_date_of(int64_t seconds);
// a / b rounded down, so that a calendar time before 1970 falls in the second or day it is in.
int64_t floor_div(int64_t a, int64_t b);
