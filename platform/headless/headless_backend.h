// SPDX-License-Identifier: GPL-2.0-or-later
// The test backend: memory pages, keys typed by a script at set moments, the kit's emulated clock
// never waiting for real time, and a record of the tones the speaker would play.
//
// The calendar starts at a set time. Keys and closes given through `scheduled_input` enter
// at the first pump at or after their moment, and an idle ends at the next of them, as a
// recording replays them (platform/scheduled_input.h). Events given with `schedule` run as soon as
// the clock reaches their moment (they may push into the ring directly) and also end an idle;
// observers (`observe`) run as the clock passes their moment and never change when anything
// happens. The same input therefore always gives the same run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/kit_state/speaker_timer.h"
#include "platform/scheduled_input.h"

// Thrown to end the program on this backend, so that a test or the script driver gets control
// back with the exit code.
struct ProgramExit {
    int code;
};

class HeadlessBackend : public Backend {
  public:
    static constexpr int64_t DEFAULT_CALENDAR_START = 1767225600;  // 2026-01-01T00:00:00

    struct Tone {
        int64_t start_us;
        int64_t end_us;  // -1 while it sounds
        uint32_t divisor;
    };

    using Event = std::function<void()>;
    // Given the moment it stands for: the clock's, or its own when it came during an idle (nothing
    // changes while the program idles).
    using Observer = std::function<void(int64_t at_us)>;

    void set_display_available(bool available) { display_available_ = available; }
    // The calendar at start-up, in whole seconds or in microseconds.
    void set_calendar_start(int64_t seconds) { calendar_start_us_ = seconds * 1000000; }
    void set_calendar_start_us(int64_t us) { calendar_start_us_ = us; }
    // Runs the event once the clock has reached the moment; events run in the order given.
    void schedule(int64_t at_us, Event event);
    // Runs the observer once the clock has reached the moment, without ending an idle.
    void observe(int64_t at_us, Observer observer);
    // Keys and closes handed over at the first pump at or after their moments.
    ScheduledInput& scheduled_input() { return typed_; }
    bool events_pending() const;
    // When everything given is done and the program idles, the program is stopped with exit code
    // 0. Without this, an idle runs on to the next calendar second, and a wait for a key that
    // will never come is an error of the caller.
    void set_stop_when_events_done(bool stop) { stop_when_events_done_ = stop; }

    bool display_open() const { return display_open_; }
    const std::vector<Tone>& tones() const { return tones_; }
    // How many times the speaker was switched on: one sweep is one such stretch.
    int sweeps() const { return sweeps_; }

    // The kit's emulated clock, for tests.
    int64_t now_us() const;
    void spend_us(int64_t us);

    bool display_available() override { return display_available_; }
    void open_display() override { display_open_ = true; }
    void close_display() override { display_open_ = false; }
    int64_t calendar_start_us() override { return calendar_start_us_; }
    void time_passed(int64_t now_us) override;
    void take_input(int64_t now_us, BackendInput& input) override;
    int64_t idle(int64_t now_us, int64_t until_us) override;
    void speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) override;
    [[noreturn]] void exit_program(int code) override;

  private:
    struct Scheduled {
        int64_t at_us;
        uint64_t order;
        Event event;
    };
    struct Observing {
        int64_t at_us;
        Observer observer;
    };

    static void insert(std::vector<Scheduled>& list, Scheduled entry);
    static void run_due(std::vector<Scheduled>& list, int64_t now_us);
    // Runs the observers due by now_us; during an idle each at its own moment.
    void run_observers(int64_t now_us, bool idling);

    bool display_available_ = true;
    bool display_open_ = false;
    bool stop_when_events_done_ = true;
    int64_t calendar_start_us_ = DEFAULT_CALENDAR_START * 1000000;
    uint64_t next_order_ = 0;
    std::vector<Scheduled> events_;  // kept sorted by (at_us, order)
    // By moment, in the order given; a deque, so that a script of many state lines takes each off
    // the front at no cost.
    std::deque<Observing> observers_;
    ScheduledInput typed_;
    std::vector<Tone> tones_;
    SpeakerTimer speaker_timer_;
    std::vector<SpeakerEdge> speaker_edges_;  // not played: only the tones are recorded
    bool speaker_on_ = false;
    int sweeps_ = 0;
};
