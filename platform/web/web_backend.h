// The web page's backend: the visual page on the page's canvas, the page's keys with the PC's own
// repeat, the speaker through the page's sound, and emulated time kept in step with real time.
//
// Drawing costs emulated time. When emulated time runs ahead of real time the program waits for
// real time to catch up, serving the page meanwhile: its events, key repeats, sound, and the
// visual page shown at most once a display frame. A poll or a wait that finds no key waits until
// a key comes or the calendar's second changes, whichever is first, and emulated time moves to
// that moment. Real time that passes without emulated time (a page in the background, a machine
// that stalled) is forgiven, never played back fast.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/web/key_repeat.h"
#include "platform/web/web_speaker.h"

class WebBackend : public Backend {
  public:
    // The calendar at start-up: whole seconds, and how far into that second the program began.
    WebBackend(int64_t calendar_start, int64_t start_fraction_us);

    bool display_available() override { return true; }
    void open_display() override;
    void close_display() override;
    int64_t now_us() override { return emulated_us_; }
    void spend_us(int64_t us) override;
    int64_t calendar_seconds() override;
    CalendarDate calendar_date() override;
    void pump_events() override { serve(false); }
    void keyboard_idle() override { wait_for_input(); }
    void wait_for_key() override { wait_for_input(); }
    void speaker_port_written(uint16_t port, uint8_t value) override;
    [[noreturn]] void exit_program(int code) override;

  private:
    int64_t real_us() const;
    // Real time less every stall forgiven: the time emulated time keeps step with.
    int64_t paced_us() const { return real_us() - forgiven_us_; }
    // A lag of emulated time behind paced time longer than a moment is a stall: forgiven.
    void forgive_lag();
    // Waits until a key is typed or the calendar's second changes.
    void wait_for_input();
    // Events when due (or now), key repeats, sound, and the picture when a frame is due (or now).
    void serve(bool at_once);
    void take_events();
    bool type(TypedKey key);
    // How long the page can be left alone from now, at most limit_us of real time.
    int64_t idle_allowance_us(int64_t limit_us) const;
    void sleep_us(int64_t us);
    void present();

    double start_ms_;
    int64_t calendar_start_;
    int64_t start_fraction_us_;
    int64_t emulated_us_ = 0;
    int64_t forgiven_us_ = 0;
    int64_t last_pump_us_ = 0;
    int64_t last_present_us_ = 0;
    uint32_t shown_version_ = 0;
    bool display_open_ = false;
    bool shown_once_ = false;
    bool hidden_ = false;
    bool typed_ = false;          // a key went into the ring since the wait began
    std::vector<uint32_t> rgba_;  // the picture shown, in the canvas's byte order
    KeyRepeat repeat_;
    WebSpeaker speaker_;
};
