// The real backend: an SDL window, the desktop's keyboard and sound, and emulated time kept in step
// with real time.
//
// Drawing costs emulated time. Emulated time never lags real time by more than a frame or so (a
// cost is added to the later of emulated time and real time less that), and when it runs ahead
// the backend waits for real time to catch up, meanwhile serving the window: events, key repeats,
// sound, and the visual page shown at display refresh.
#pragma once

#include <SDL_events.h>

#include <chrono>
#include <cstdint>

#include "platform/backend.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/gamepad_input.h"
#include "platform/sdl/keyboard_input.h"
#include "platform/sdl/port_setup.h"
#include "platform/sdl/speaker_audio.h"

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(const PortSetup& setup = {});
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend() override;

    bool display_available() override;
    void open_display() override;
    void close_display() override;
    int64_t now_us() override;
    void spend_us(int64_t us) override;
    int64_t calendar_seconds() override;
    CalendarDate calendar_date() override;
    void pump_events() override;
    void keyboard_idle() override;
    void wait_for_key() override;
    void speaker_port_written(uint16_t port, uint8_t value) override;
    [[noreturn]] void exit_program(int code) override;

  private:
    int64_t real_us() const;
    // Emulated time, brought up towards real time if it lags.
    int64_t moment();
    // Events when due (or now), key repeats, sound, and the picture when a frame is due (or now).
    void serve(bool at_once);
    void handle(const SDL_Event& event);
    // Sleeps up to timeout_us, waking early for events, which it handles.
    void wait_for_event(int64_t timeout_us);
    // How long the window can be left alone from now, at most limit_us.
    int64_t idle_allowance_us(int64_t limit_us) const;
    // The port's own keys and controllers, which the game never sees as such; true when the
    // event was theirs.
    bool handle_port_event(const SDL_Event& event);
    // Keeps the window's settings for the next run, once a window has been seen.
    void save_settings();

    std::chrono::steady_clock::time_point start_;
    int64_t emulated_us_ = 0;
    int64_t last_pump_us_ = 0;
    int64_t last_present_us_ = 0;
    bool video_tried_ = false;
    bool video_ready_ = false;
    GameWindow window_;
    KeyboardInput keyboard_;
    SpeakerAudio audio_;
    GamepadInput gamepad_;
    PortSetup setup_;
    bool settings_saved_ = false;
};
