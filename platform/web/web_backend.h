// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's backend: the visual page on the page's canvas, the page's keys with the PC's own
// repeat, the speaker through the page's sound, and the kit's emulated clock kept in step with
// real time.
//
// Real time maps onto emulated time as platform/real_time_pace.h says (the pace is 8 while a
// replay is hurried with Tab). When emulated time runs ahead of real time the backend waits for
// real time to catch up, serving the page meanwhile: its events, key repeats, sound, and the
// visual page shown at most once a display frame. A page in the background waits for nothing:
// the time it was hidden is forgiven as a stall, and noted in the recording.
//
// Keys come from the player, or in a replay from a recording: then the player's keys are ignored
// but Esc, which ends the replay, and Tab, which hurries it while held.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/live_input.h"
#include "platform/real_time_pace.h"
#include "platform/scheduled_input.h"
#include "platform/web/key_repeat.h"
#include "platform/web/web_speaker.h"

class WebBackend : public Backend {
  public:
    static constexpr int HURRIED_PACE = 8;
    // Emulated time may run this far ahead of real time unwaited: the page's timers are coarse.
    static constexpr int64_t AHEAD_SLACK_US = 4000;
    // A forgiven lag at least this long is noted in the recording.
    static constexpr int64_t STALL_NOTED_US = 100000;

    explicit WebBackend(int64_t calendar_start_us);

    // Plays the recording's keys instead of the player's, from this start-up calendar. When the
    // program ends by itself, its last picture stays until Esc.
    void replay(ScheduledInput input, int64_t calendar_start_us);
    // Called once, when the screen first opens: the session begins.
    void set_display_opened(std::function<void()> opened) { display_opened_ = std::move(opened); }
    // Called with the program's exit code as it ends; answers the code to end with.
    void set_exit_check(std::function<int(int)> check) { exit_check_ = std::move(check); }

    bool display_available() override { return true; }
    void open_display() override;
    void close_display() override;
    int64_t calendar_start_us() override { return calendar_start_us_; }
    void time_passed(int64_t now_us) override;
    void take_input(int64_t now_us, BackendInput& input) override;
    int64_t idle(int64_t now_us, int64_t until_us) override;
    void speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) override;
    [[noreturn]] void exit_program(int code) override;

  private:
    int64_t real_us() const;
    // The emulated moment of something that comes now: not before the present emulated time.
    int64_t arrival_us() const;
    void forgive_lag(int64_t now_us);
    // Events when due (or now), key repeats, sound, and the picture when a frame is due (or now).
    void serve(bool at_once);
    void take_events();
    void handle_key_down(const char* code, const char* key, unsigned modifiers, int64_t now_ms);
    bool type(PcKey key);
    void request_close();
    // How long the page can be left alone from now, at most limit_us.
    int64_t idle_allowance_us(int64_t limit_us) const;
    // Sleeps up to us, or until the page has an event.
    void sleep_us(int64_t us);
    bool needs_present() const;
    void present();

    double start_ms_;
    int64_t calendar_start_us_;
    int64_t emulated_us_ = 0;
    RealTimePace pace_;
    int64_t last_pump_us_ = 0;
    int64_t last_present_us_ = 0;
    uint32_t shown_version_ = 0;
    bool display_open_ = false;
    bool shown_once_ = false;
    bool hidden_ = false;
    bool closing_ = false;
    LiveInput input_;
    std::function<void()> display_opened_;
    std::function<int(int)> exit_check_;
    std::vector<uint32_t> rgba_;  // the picture shown, in the canvas's byte order
    KeyRepeat repeat_;
    WebSpeaker speaker_;
};
