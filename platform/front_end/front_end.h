// SPDX-License-Identifier: GPL-2.0-or-later
// What a front end that a person plays (the window, the page) gives the live backend
// (platform/front_end/live_backend.h): its clock, its screen, its events, its sound and its way
// of waiting. A front end knows nothing of emulated time, replays or closes: it tells the live
// backend what came, through LiveEvents, and the live backend decides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc_keys.h"

// What a front end tells the live backend as it serves its events.
class LiveEvents {
  public:
    // Whether a recording is being played: then the player's keys are not typed, but Esc ends
    // the replay and Tab hurries it.
    virtual bool replaying() const = 0;
    // A key typed now; false when the keyboard ring is full and the key is lost.
    virtual bool type(PcKey key) = 0;
    // The window was closed (or the program was asked to end).
    virtual void close() = 0;
    // Tab went down (held) or up in a replay.
    virtual void hurry(bool held) = 0;
    // The keyboard went elsewhere: nothing is held, no hurry.
    virtual void keyboard_lost() = 0;

  protected:
    ~LiveEvents() = default;
};

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // Real time in microseconds since the front end began; never runs back.
    virtual int64_t real_us() const = 0;
    // Emulated time may run this far ahead of real time unwaited.
    virtual int64_t ahead_slack_us() const = 0;

    // Whether the 640 x 350 screen can be had (asked first before it opens).
    virtual bool display_available() = 0;
    virtual void open_display() = 0;
    // The screen goes off; with keep_picture its last picture stays shown (a replay that goes
    // on to its end, which the player watches).
    virtual void close_display(bool keep_picture) = 0;
    // The visual page changed since it was last shown, or the screen needs it drawn again.
    virtual bool needs_present() const = 0;
    virtual void present() = 0;
    // The time between two shown pictures.
    virtual int64_t frame_us() const = 0;
    // Whether no one can see the front end (a page in the background): then nothing is waited
    // for, and the time it was hidden is forgiven as a stall.
    virtual bool hidden() const { return false; }
    // What the replay viewer says of its pace or pause (platform/front_end/replay_viewer.h),
    // beside the picture, never on it; empty at the pace the recording was played at.
    virtual void show_replay_status(const std::string&) {}

    // Serves the front end at real_us: its events, when take_events, then its key repeats; what
    // they bring is told to live.
    virtual void serve_input(LiveEvents& live, int64_t real_us, bool take_events) = 0;
    // Sleeps up to timeout_us, waking early for an event; answers whether it served events
    // (and told live of them) on waking.
    virtual bool wait(LiveEvents& live, int64_t timeout_us) = 0;
    // The real moment its key repeats or sound need serving next; empty when nothing does.
    virtual std::optional<int64_t> next_service_us(int64_t real_us) const = 0;

    // The speaker, heard only while emulated time keeps real time's pace: a port written at
    // emulated moment at_us, and the sound rendered up to now_us.
    virtual void speaker_port_written(uint16_t port, uint8_t value, int64_t at_us,
                                      int64_t real_us) = 0;
    virtual void advance_sound(int64_t now_us, int64_t real_us) = 0;

    // A replay ended by itself: true when its last picture stays until Esc or a close, which the
    // live backend then waits for.
    virtual bool hold_ended_replay() = 0;
    // Ends the program with this exit code.
    [[noreturn]] virtual void end(int code) = 0;
};
