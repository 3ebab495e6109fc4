// The test backend: memory pages, keys typed by a script at set moments, a virtual clock and a
// record of the tones the speaker would play.
//
// The clock starts at a fixed calendar time and moves only by the costs of the kit's operations,
// by a fixed step at each keyboard poll that finds nothing, and by jumps to the next scheduled
// event while the program waits for a key. The same events therefore always give the same run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/private/speaker_timer.h"

// Thrown to end the program on this backend, so that a test or the script driver gets control
// back with the exit code.
struct ProgramExit {
    int code;
};

class HeadlessBackend : public Backend {
  public:
    static constexpr int64_t DEFAULT_CALENDAR_START = 1767225600;  // 2026-01-01T00:00:00
    static constexpr int64_t IDLE_POLL_US = 1000;

    struct Tone {
        int64_t start_us;
        int64_t end_us;  // -1 while it sounds
        uint32_t divisor;
    };

    using Event = std::function<void()>;

    void set_display_available(bool available) { display_available_ = available; }
    void set_calendar_start(int64_t seconds) { calendar_start_ = seconds; }
    // Runs the event once the clock has reached the moment; events run in the order given.
    void schedule(int64_t at_us, Event event);
    bool events_pending() const { return !events_.empty(); }
    // When the events are all done and the program asks for a key it does not have, the program
    // is stopped with exit code 0. Without this, such a wait is an error of the caller.
    void set_stop_when_events_done(bool stop) { stop_when_events_done_ = stop; }

    bool display_open() const { return display_open_; }
    const std::vector<Tone>& tones() const { return tones_; }
    // How many times the speaker was switched on: one sweep is one such stretch.
    int sweeps() const { return sweeps_; }

    bool display_available() override { return display_available_; }
    void open_display() override { display_open_ = true; }
    void close_display() override { display_open_ = false; }
    int64_t now_us() override { return now_us_; }
    void spend_us(int64_t us) override;
    int64_t calendar_seconds() override;
    CalendarDate calendar_date() override;
    void pump_events() override {}
    void keyboard_idle() override;
    void wait_for_key() override;
    void speaker_port_written(uint16_t port, uint8_t value) override;
    [[noreturn]] void exit_program(int code) override;

  private:
    struct Scheduled {
        int64_t at_us;
        uint64_t order;
        Event event;
    };

    void run_due_events();
    [[noreturn]] void stop_for_lack_of_input();

    bool display_available_ = true;
    bool display_open_ = false;
    bool stop_when_events_done_ = true;
    int64_t calendar_start_ = DEFAULT_CALENDAR_START;
    int64_t now_us_ = 0;
    uint64_t next_order_ = 0;
    std::vector<Scheduled> events_;  // kept sorted by (at_us, order)
    std::vector<Tone> tones_;
    SpeakerTimer speaker_timer_;
    std::vector<SpeakerEdge> speaker_edges_;  // not played: only the tones are recorded
    bool speaker_on_ = false;
    int sweeps_ = 0;
};
