// SPDX-License-Identifier: GPL-2.0-or-later
// What each kit operation costs in emulated time, in one place.
//
// The game was written for a PC on which drawing took time; these costs make its animations play
// at the pace they had there.
#pragma once

#include <cstdint>

namespace pacing {

constexpr double CALL_US = 2.0;                  // every drawing call
constexpr double FILL_US_PER_PIXEL = 0.08;       // erase, rectangles, polygons, copies, pictures
constexpr double LINE_US_PER_PIXEL = 2.0;        // lines and points
constexpr double GLYPH_US = 25.0;                // one character of text
constexpr double FADE_US_PER_UNIT_DELAY = 17.9;  // one 8-pixel unit of a dissolve, per delay step
constexpr double COUNT_STEP_US = 1.0;            // one step of the speaker's counting loop
// Every look at the keyboard: each has a moment of its own, so that a key that arrives between two
// looks is replayed at the look that took it.
constexpr int64_t PUMP_US = 1;

}  // namespace pacing

// Charges emulated time; fractions of a microsecond are carried over.
void pacing_spend(double us);
// Forgets the carried fraction.
void pacing_reset();
