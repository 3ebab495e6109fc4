// SPDX-License-Identifier: GPL-2.0-or-later
// The window's front end for the live backend (platform/front_end/live_backend.h): an SDL window,
// the desktop's keyboard, game controllers and sound, and the port's own keys (F12, Alt+Enter).
//
// Its events are handled here (handle()): keys and text, focus lost, closing, resizing, the game
// controllers; a terminal's hang-up is taken as a close.
#pragma once

#include <SDL_events.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/front_end/front_end.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/gamepad_input.h"
#include "platform/sdl/keyboard_input.h"
#include "platform/sdl/port_setup.h"
#include "platform/sdl/speaker_audio.h"

class SdlFrontEnd : public FrontEnd {
  public:
    // Emulated time may run this far ahead of real time unwaited.
    static constexpr int64_t AHEAD_SLACK_US = 1000;

    explicit SdlFrontEnd(const PortSetup& setup = {});
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;
    ~SdlFrontEnd() override;

    // The local wall clock when the front end began, written as if it were UTC.
    int64_t calendar_start_us() const { return calendar_start_us_; }

    int64_t real_us() const override;
    int64_t ahead_slack_us() const override { return AHEAD_SLACK_US; }
    bool display_available() override;
    void open_display() override;
    void close_display(bool keep_picture) override;
    bool needs_present() const override { return window_.needs_present(); }
    void present() override { window_.present(); }
    int64_t frame_us() const override { return window_.frame_us(); }
    void serve_input(LiveEvents& live, int64_t real_us, bool take_events) override;
    bool wait(LiveEvents& live, int64_t timeout_us) override;
    std::optional<int64_t> next_service_us(int64_t real_us) const override;
    void speaker_port_written(uint16_t port, uint8_t value, int64_t at_us,
                              int64_t real_us) override;
    void advance_sound(int64_t now_us, int64_t real_us) override;
    // The window's title says it: "Vorka: replay paused at 0:20.74", plain "Vorka" when empty.
    void show_replay_status(const std::string& status) override;
    bool hold_ended_replay() override;
    [[noreturn]] void end(int code) override;

  private:
    void handle(LiveEvents& live, const SDL_Event& event);
    void take_typed_keys(LiveEvents& live);
    // The port's own keys and controllers, which the game never sees as such; true when the
    // event was theirs.
    bool handle_port_event(const SDL_Event& event);
    // Keeps the window's settings for the next run, once a window has been seen.
    void save_settings();
    void shut_down();

    std::chrono::steady_clock::time_point start_;
    int64_t calendar_start_us_ = 0;
    bool video_tried_ = false;
    bool video_ready_ = false;
    bool display_lost_ = false;  // the X connection is lost: nothing more is asked of the display
    GameWindow window_;
    KeyboardInput keyboard_;
    SpeakerAudio audio_;
    GamepadInput gamepad_;
    PortSetup setup_;
    bool settings_saved_ = false;
};
