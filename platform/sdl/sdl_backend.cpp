// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sdl/quiet_standard_error.h"
#include "platform/sdl/screenshot.h"
#include "platform/session_recorder.h"

namespace {

constexpr int64_t PUMP_INTERVAL_US = 2000;  // events are looked at this often while drawing
constexpr const char* REPLAY_ENDED_TITLE = "Vorka: the replay has ended (Esc to close)";

// SDL falls back on drivers that show nothing when no display is to be had; such a driver counts
// as a display only when asked for by name.
bool shows_a_picture(const char* driver) {
    const std::string name = driver != nullptr ? driver : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return (name != "offscreen" && name != "dummy") || (asked != nullptr && name == asked);
}

// Port: a display server that is there but starved (a loaded machine, a desktop still starting)
// can refuse a connection for a moment, and SDL then falls back on a driver that shows nothing.
// When a display is named, it is asked a few more times before the game is told there is none.
bool video_with_a_picture() {
    const bool display_named =
        std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    const int tries = display_named ? 5 : 1;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (shows_a_picture(SDL_GetCurrentVideoDriver())) {
                return true;
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        if (attempt == tries) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

bool is_full_screen_toggle(const SDL_KeyboardEvent& key) {
    return (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
           (key.keysym.mod & KMOD_ALT) != 0;
}

// Whether the machine has a GPU to render with. Without one, Mesa's GL is itself a software
// rasterizer: SDL's own software renderer, drawing straight into the window's shared-memory
// image, then gives the same picture for a fraction of the CPU and memory.
bool has_render_device() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
}

// A hang-up (the terminal closed) seen by the handler, taken at the next look at the events.
volatile std::sig_atomic_t hung_up = 0;

void note_hang_up(int) {
    hung_up = 1;
}

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Port: the game says only that it needs a VGA mode; one line on standard error gives the cause.
void say_why_no_window() {
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::fputs(
            "vorka: no X or Wayland display to open the window on (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set)\n",
            stderr);
    } else {
        const char* why = SDL_GetError();
        std::fprintf(stderr, "vorka: the window cannot be opened: %s\n",
                     why != nullptr && why[0] != '\0' ? why : "no video driver shows a picture");
    }
}

// The local wall clock now, written as if it were UTC, in microseconds.
int64_t local_calendar_us() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return (static_cast<int64_t>(now.tv_sec) + local.tm_gmtoff) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

SdlBackend::SdlBackend(const PortSetup& setup)
    : start_(std::chrono::steady_clock::now()),
      calendar_start_us_(local_calendar_us()),
      setup_(setup) {
    window_.configure(setup_.window);
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vorka");
    // Port: a closed terminal ends the game as SIGTERM and SIGINT do (SDL turns those into a
    // close of the window), so that a name being typed is kept and the recording ends whole.
    struct sigaction hang_up {};
    hang_up.sa_handler = note_hang_up;
    sigemptyset(&hang_up.sa_mask);
    sigaction(SIGHUP, &hang_up, nullptr);
    // The environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still win.
    if (!has_render_device()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
}

SdlBackend::~SdlBackend() {
    shut_down();
}

void SdlBackend::replay(ScheduledInput input, int64_t calendar_start_us) {
    input_.replay(std::move(input));
    calendar_start_us_ = calendar_start_us;
}

int64_t SdlBackend::real_us() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

int64_t SdlBackend::arrival_us() const {
    return std::max(emulated_us_, pace_.emulated_at(real_us()));
}

void SdlBackend::forgive_lag(int64_t now_us) {
    const int64_t forgiven = pace_.forgive_lag(now_us, real_us());
    if (forgiven >= STALL_NOTED_US) {
        recording_note("a stall of " + seconds_text(forgiven) + " s of real time forgiven at " +
                       seconds_text(now_us));
    }
}

bool SdlBackend::display_available() {
    if (!video_tried_) {
        video_tried_ = true;
        {
            const QuietStandardError quiet;
            video_ready_ = video_with_a_picture() && window_.create();
            if (video_ready_) {
                gamepad_.start();
            }
        }
        if (!video_ready_) {
            say_why_no_window();
        }
    }
    return video_ready_;
}

void SdlBackend::open_display() {
    if (display_available()) {
        if (display_opened_) {
            const auto opened = std::move(display_opened_);
            display_opened_ = nullptr;
            opened();
        }
        window_.show();
        serve(true);
    }
}

void SdlBackend::close_display() {
    save_settings();
    keyboard_.release();
    gamepad_.release();
    if (input_.replaying() && !closing_) {
        window_.hold_picture();
    } else {
        window_.destroy();
    }
}

void SdlBackend::time_passed(int64_t now_us) {
    emulated_us_ = now_us;
    for (;;) {
        serve(false);
        if (closing_) {
            return;
        }
        forgive_lag(now_us);
        const int64_t ahead = pace_.ahead_us(now_us, real_us());
        if (ahead <= AHEAD_SLACK_US) {
            return;
        }
        wait_for_event(idle_allowance_us(ahead));
    }
}

void SdlBackend::take_input(int64_t now_us, BackendInput& input) {
    emulated_us_ = now_us;
    serve(false);
    input_.take(now_us, input);
}

int64_t SdlBackend::idle(int64_t now_us, int64_t until_us) {
    emulated_us_ = now_us;
    for (;;) {
        serve(false);
        const int64_t ends = std::clamp(input_.next_us().value_or(until_us), now_us, until_us);
        // A key or close that has come ends the idle at once; a scripted one, in its time.
        if ((ends < until_us && input_.arrived()) || closing_) {
            return ends;
        }
        const int64_t left = pace_.ahead_us(ends, real_us());
        if (left <= 0) {
            return ends;
        }
        wait_for_event(idle_allowance_us(left));
    }
}

void SdlBackend::speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) {
    if (setup_.sound && pace_.pace() == 1) {
        audio_.port_written(port, value, static_cast<double>(at_us), real_us() / 1000);
    }
}

void SdlBackend::exit_program(int code) {
    if (exit_check_) {
        code = exit_check_(code);
    }
    if (input_.replaying() && !closing_) {
        hold_last_picture();
    }
    shut_down();
    std::fflush(stdout);
    std::exit(code);
}

void SdlBackend::hold_last_picture() {
    audio_.silence();
    window_.set_title(REPLAY_ENDED_TITLE);
    while (!closing_) {
        serve(true);
        wait_for_event(idle_allowance_us(1000000));
    }
}

// The one way the backend ends: the sound silenced, the window gone. The video subsystem is shut
// down, the audio one left to the end of the process, so that no state waits for a sound device.
void SdlBackend::shut_down() {
    save_settings();
    gamepad_.stop();
    audio_.silence();
    window_.destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::request_close() {
    if (!closing_) {
        closing_ = true;
        input_.close(arrival_us());
    }
}

void SdlBackend::take_typed_keys() {
    std::vector<PcKey> typed = keyboard_.take_typed();
    for (const PcKey& key : gamepad_.take_typed()) {
        typed.push_back(key);
    }
    if (typed.empty()) {
        return;
    }
    const int64_t at = arrival_us();
    for (const PcKey& key : typed) {
        if (!input_.replaying()) {
            input_.arrive(at, PcKey{key.character, key.scan});
        } else if (key.character == CHAR_ESC) {
            request_close();
        }
    }
}

void SdlBackend::serve(bool at_once) {
    if (hung_up != 0) {
        request_close();
    }
    const int64_t real = real_us();
    if (at_once || real - last_pump_us_ >= PUMP_INTERVAL_US) {
        last_pump_us_ = real;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            handle(event);
        }
    }
    keyboard_.repeat(real / 1000);
    gamepad_.repeat(real / 1000);
    take_typed_keys();
    if (pace_.pace() == 1) {
        audio_.advance(static_cast<double>(emulated_us_), real / 1000);
    }
    if (window_.needs_present() && (at_once || real - last_present_us_ >= window_.frame_us())) {
        window_.present();
        last_present_us_ = real_us();
    }
}

void SdlBackend::handle_replay_key(const SDL_Event& event) {
    if (event.key.keysym.sym == SDLK_TAB) {
        pace_.set_pace(event.type == SDL_KEYDOWN ? HURRIED_PACE : 1, real_us());
    }
}

void SdlBackend::handle(const SDL_Event& event) {
    if (handle_port_event(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            request_close();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                request_close();
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                keyboard_.release();
                gamepad_.release();
                pace_.set_pace(1, real_us());
            }
            window_.handle(event);
            break;
        case SDL_KEYDOWN:
            if (is_full_screen_toggle(event.key)) {
                if (event.key.repeat == 0) {
                    window_.toggle_full_screen();
                }
                keyboard_.release();
                break;
            }
            if (event.key.repeat == 0) {
                gamepad_.release();  // only the key pressed last repeats
            }
            if (input_.replaying()) {
                handle_replay_key(event);
            }
            keyboard_.handle(event, real_us() / 1000);
            break;
        case SDL_KEYUP:
            if (input_.replaying()) {
                handle_replay_key(event);
            }
            keyboard_.handle(event, real_us() / 1000);
            break;
        case SDL_TEXTINPUT:
            keyboard_.handle(event, real_us() / 1000);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window_.handle(event);
            break;
        default:
            break;
    }
}

void SdlBackend::wait_for_event(int64_t timeout_us) {
    if (timeout_us >= 1000) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout_us / 1000)) != 0) {
            // A key press comes with its text as a second event: both are taken now.
            do {
                handle(event);
            } while (SDL_PollEvent(&event) != 0);
            last_pump_us_ = real_us();
            take_typed_keys();
        }
    } else if (timeout_us > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(timeout_us));
    }
}

int64_t SdlBackend::idle_allowance_us(int64_t limit_us) const {
    const int64_t real = real_us();
    int64_t allowance = limit_us;
    if (window_.needs_present()) {
        allowance = std::min(allowance, last_present_us_ + window_.frame_us() - real);
    }
    if (const auto repeat_ms = keyboard_.next_repeat_ms()) {
        allowance = std::min(allowance, *repeat_ms * 1000 - real);
    }
    if (const auto repeat_ms = gamepad_.next_repeat_ms()) {
        allowance = std::min(allowance, *repeat_ms * 1000 - real);
    }
    if (const auto sound_ms = audio_.next_service_ms(real / 1000)) {
        allowance = std::min(allowance, *sound_ms * 1000 - real);
    }
    return std::max<int64_t>(allowance, 0);
}

bool SdlBackend::handle_port_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // F12 saves a screenshot; the game never sees the key.
            if (event.key.keysym.scancode != SDL_SCANCODE_F12) {
                return false;
            }
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                save_screenshot(setup_.screenshot_folder, std::time(nullptr));
            }
            return true;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            if (gamepad_.handle(event, real_us() / 1000)) {
                keyboard_.release();
            }
            return true;
        default:
            return false;
    }
}

void SdlBackend::save_settings() {
    if (video_ready_ && !settings_saved_ && !setup_.settings_path.empty()) {
        settings_saved_ = true;
        save_window_settings(setup_.settings_path, window_.settings());
    }
}
