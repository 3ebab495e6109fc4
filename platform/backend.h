// SPDX-License-Identifier: GPL-2.0-or-later
// The backend beneath the kit: a real window (platform/sdl), memory pages driven by a script
// (platform/headless), or a web page. The kit calls it; the backend never knows a rule of the game.
//
// The kit keeps the one emulated clock (platform/emulated_clock.h) and its rule; a backend only
// says where keys come from and, if it shows the game to a person, waits for real time. What a
// backend must do:
//
// - Time. Emulated time is a pure function of the costs of the kit's operations and of the moments
//   keys arrive. A backend never moves it: it is told where it stands (`time_passed`) and, while
//   the program idles, says when the idle ends (`idle`). A backend that keeps pace with real time
//   maps real time onto emulated time through an offset of its own; when the machine stalls it
//   moves that offset and nothing the program sees changes.
// - Keys. Keys enter the keyboard ring only at the kit's pumps (every poll, wait, flush and
//   console read pumps first). At each pump the kit calls `take_input` with the pump's emulated
//   moment; the backend hands over the keys that have arrived by then, in order, and from then on
//   they count as typed at that moment (a recording holds that moment). Every pump has a moment of
//   its own: a pump costs `pacing::PUMP_US`. A close of the window is handed over the same way:
//   the kit ends the program at that pump (during console input, after giving it an Enter), so a
//   backend never ends the program from within its event handling. Once a close has arrived, a
//   backend that keeps pace with real time stops sleeping, so that the way out comes at once.
// - Idle. When the ring is empty after a pump, the kit calls `idle(now, until)` with `until` the
//   next change of the calendar's second. The backend answers the moment the idle ends: the
//   arrival of the next key or close if it comes before `until` (never earlier than `now`), else
//   `until`. Nothing else may end an idle early: an idle that ended for nothing would look at the
//   keyboard at moments a replay does not.
//   A backend that keeps pace with real time sleeps until real time reaches that moment or a key
//   comes, serving its window meanwhile. The next pump then takes the key.
// - Calendar. `calendar_start_us` is the calendar at emulated time 0, in microseconds since
//   1970-01-01T00:00:00 of the local wall clock written as if it were UTC; it never changes
//   during a run. The kit adds emulated time to it for the game's seconds and date.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc_keys.h"

// What a pump takes from the backend.
struct BackendInput {
    std::vector<PcKey> keys;  // in the order they arrived
    bool close = false;       // the window was closed
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Whether the 640 x 350 two-page screen can be had; opening and closing it.
    virtual bool display_available() = 0;
    virtual void open_display() = 0;
    virtual void close_display() = 0;

    // The calendar at emulated time 0 (see above).
    virtual int64_t calendar_start_us() = 0;
    // Emulated time has moved on to now_us by a cost. A backend that keeps pace with real time
    // sleeps here while emulated time is ahead of real time by more than its slack.
    virtual void time_passed(int64_t now_us) = 0;
    // A pump at emulated moment now_us: appends the keys that have arrived by then, in order, and
    // says whether the window was closed by then. Both are handed over once.
    virtual void take_input(int64_t now_us, BackendInput& input) = 0;
    // The ring is empty: the moment in [now_us, until_us] at which the idle ends (see above).
    virtual int64_t idle(int64_t now_us, int64_t until_us) = 0;

    // A speaker port (0x42, 0x43 or 0x61) was written at emulated moment at_us.
    virtual void speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) = 0;

    // Ends the program; the kit has already finished its recording, if any.
    [[noreturn]] virtual void exit_program(int code) = 0;
};

// The backend the kit uses; set once when the program starts (and by each test).
void install_backend(Backend* backend);
Backend& backend();

// The window was closed: the program ends as by the game's own way out, the start-up video mode
// restored and exit code 1. Called by the kit at the pump that takes the close.
[[noreturn]] void backend_close_requested();
