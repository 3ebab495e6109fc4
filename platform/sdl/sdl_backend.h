// SPDX-License-Identifier: GPL-2.0-or-later
// The real backend: an SDL window, the desktop's keyboard and sound, and the kit's emulated clock
// kept in step with real time.
//
// Real time maps onto emulated time as platform/real_time_pace.h says (the pace is 8 while a replay
// is hurried with Tab). When emulated time runs ahead of real time the backend sleeps until real
// time catches up, meanwhile serving the window: events, key repeats, sound, and the visual page
// shown at display refresh. A stall of the machine is forgiven and noted in the recording.
//
// Keys come from the player, or in a replay from a recording: then the player's keys are ignored
// but Esc, which ends the replay as a close does, and Tab, which hurries it while held.
#pragma once

#include <SDL_events.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/backend.h"
#include "platform/live_input.h"
#include "platform/real_time_pace.h"
#include "platform/scheduled_input.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/gamepad_input.h"
#include "platform/sdl/keyboard_input.h"
#include "platform/sdl/port_setup.h"
#include "platform/sdl/speaker_audio.h"

class SdlBackend : public Backend {
  public:
    static constexpr int HURRIED_PACE = 8;
    // Emulated time may run this far ahead of real time unwaited.
    static constexpr int64_t AHEAD_SLACK_US = 1000;
    // A forgiven lag at least this long is noted in the recording.
    static constexpr int64_t STALL_NOTED_US = 100000;

    explicit SdlBackend(const PortSetup& setup = {});
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend() override;

    // Plays the recording's keys and closes instead of the player's, from this start-up calendar.
    // When the program ends by itself, its last picture stays until Esc or a close.
    void replay(ScheduledInput input, int64_t calendar_start_us);
    // Called once, when the window first opens: the session in the window begins.
    void set_display_opened(std::function<void()> opened) { display_opened_ = std::move(opened); }
    // Called with the program's exit code as it ends; answers the code to exit with.
    void set_exit_check(std::function<int(int)> check) { exit_check_ = std::move(check); }

    bool display_available() override;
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
    void handle(const SDL_Event& event);
    void handle_replay_key(const SDL_Event& event);
    void take_typed_keys();
    void request_close();
    // Sleeps up to timeout_us, waking early for events, which it handles.
    void wait_for_event(int64_t timeout_us);
    // How long the window can be left alone from now, at most limit_us.
    int64_t idle_allowance_us(int64_t limit_us) const;
    // The port's own keys and controllers, which the game never sees as such; true when the
    // event was theirs.
    bool handle_port_event(const SDL_Event& event);
    // Keeps the window's settings for the next run, once a window has been seen.
    void save_settings();
    // A replay that ended by itself: its last picture stays until Esc or a close.
    void hold_last_picture();
    void shut_down();

    std::chrono::steady_clock::time_point start_;
    int64_t calendar_start_us_ = 0;
    int64_t emulated_us_ = 0;
    RealTimePace pace_;
    int64_t last_pump_us_ = 0;
    int64_t last_present_us_ = 0;
    bool video_tried_ = false;
    bool video_ready_ = false;
    bool closing_ = false;  // a close has come: no more sleeping
    LiveInput input_;
    std::function<void()> display_opened_;
    std::function<int(int)> exit_check_;
    GameWindow window_;
    KeyboardInput keyboard_;
    SpeakerAudio audio_;
    GamepadInput gamepad_;
    PortSetup setup_;
    bool settings_saved_ = false;
};
