// The real backend: an SDL window, the desktop's keyboard and sound, and the kit's emulated clock
// kept in step with real time.
//
// Real time maps onto emulated time through an anchor (a real moment and the emulated moment it
// stands for) and a pace (1, or 8 while a replay is hurried with Tab). When emulated time runs
// ahead of real time the backend sleeps until real time catches up, meanwhile serving the window:
// events, key repeats, sound, and the visual page shown at display refresh. A lag behind real time
// of up to a few frames is made up by not sleeping; a longer one (a stalled machine) is forgiven by
// moving the anchor, which changes nothing the program sees.
//
// Keys come from the player, or in a replay from a recording: then the player's keys are ignored
// but Esc, which ends the replay as a close does, and Tab, which hurries it while held.
#pragma once

#include <SDL_events.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/backend.h"
#include "platform/scheduled_input.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/keyboard_input.h"
#include "platform/sdl/speaker_audio.h"

class SdlBackend : public Backend {
  public:
    static constexpr int HURRIED_PACE = 8;
    // Emulated time may run this far ahead of real time unwaited.
    static constexpr int64_t AHEAD_SLACK_US = 1000;
    // A lag this short is made up, so that a present waiting for the display's refresh does not
    // slow the game down; a longer one is forgiven.
    static constexpr int64_t LAG_KEPT_US = 25000;
    // A forgiven lag at least this long is noted in the recording.
    static constexpr int64_t STALL_NOTED_US = 100000;

    SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend() override;

    // Plays the recording's keys and closes instead of the player's, from this start-up calendar.
    void replay(ScheduledInput input, int64_t calendar_start_us);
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
    struct Arrival {
        int64_t at_us;  // the emulated moment it came
        TypedKey key;
    };

    int64_t real_us() const;
    int64_t emulated_from_real(int64_t real) const;
    int64_t real_from_emulated(int64_t at_us) const;
    void set_pace(int pace);
    // Lag beyond what is made up is forgiven by moving the anchor.
    void forgive_lag(int64_t now_us);
    // The moment the next key or close came or comes; empty when none is known yet.
    std::optional<int64_t> next_input_us() const;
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
    void shut_down();

    std::chrono::steady_clock::time_point start_;
    int64_t calendar_start_us_ = 0;
    int64_t emulated_us_ = 0;
    int64_t anchor_real_us_ = 0;
    int64_t anchor_emulated_us_ = 0;
    int pace_ = 1;
    int64_t last_pump_us_ = 0;
    int64_t last_present_us_ = 0;
    bool video_tried_ = false;
    bool video_ready_ = false;
    std::deque<Arrival> arrivals_;
    std::optional<int64_t> close_us_;  // the moment the window was closed, until taken
    bool closing_ = false;             // a close has come: no more sleeping
    bool replaying_ = false;
    ScheduledInput scripted_;
    std::function<int(int)> exit_check_;
    GameWindow window_;
    KeyboardInput keyboard_;
    SpeakerAudio audio_;
};
