// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_front_end.h"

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
#include "platform/sdl/x_connection.h"

namespace {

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

SdlFrontEnd::SdlFrontEnd(const PortSetup& setup)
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

SdlFrontEnd::~SdlFrontEnd() {
    shut_down();
}

int64_t SdlFrontEnd::real_us() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

bool SdlFrontEnd::display_available() {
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

void SdlFrontEnd::open_display() {
    window_.show();
}

void SdlFrontEnd::close_display(bool keep_picture) {
    save_settings();
    keyboard_.release();
    gamepad_.release();
    if (keep_picture) {
        window_.hold_picture();
    } else {
        window_.destroy();
    }
}

void SdlFrontEnd::speaker_port_written(uint16_t port, uint8_t value, int64_t at_us,
                                       int64_t real_us) {
    if (setup_.sound) {
        audio_.port_written(port, value, static_cast<double>(at_us), real_us / 1000);
    }
}

void SdlFrontEnd::advance_sound(int64_t now_us, int64_t real_us) {
    audio_.advance(static_cast<double>(now_us), real_us / 1000);
}

void SdlFrontEnd::show_replay_status(const std::string& status) {
    window_.set_title(status.empty() ? "Vorka" : ("Vorka: replay " + status).c_str());
}

bool SdlFrontEnd::hold_ended_replay() {
    audio_.silence();
    window_.set_title(REPLAY_ENDED_TITLE);
    return true;
}

void SdlFrontEnd::end(int code) {
    shut_down();
    std::fflush(stdout);
    std::exit(code);
}

// The one way the front end ends: the sound silenced, the window gone. The video subsystem is shut
// down, the audio one left to the end of the process, so that no state waits for a sound device.
void SdlFrontEnd::shut_down() {
    save_settings();
    gamepad_.stop();
    audio_.silence();
    window_.destroy();
    if (!display_lost_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlFrontEnd::take_typed_keys(LiveEvents& live) {
    std::vector<PcKey> typed = keyboard_.take_typed();
    for (const PcKey& key : gamepad_.take_typed()) {
        typed.push_back(key);
    }
    for (const PcKey& key : typed) {
        live.type(key);
    }
}

void SdlFrontEnd::serve_input(LiveEvents& live, int64_t real_us, bool take_events) {
    if (hung_up != 0) {
        live.close();
    }
    // Port: the X connection lost is a close of the window that leaves nothing to destroy.
    if (x_connection_lost() && !display_lost_) {
        display_lost_ = true;
        window_.abandon();
        live.close();
    }
    if (take_events) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            handle(live, event);
        }
    }
    keyboard_.repeat(real_us / 1000);
    gamepad_.repeat(real_us / 1000);
    take_typed_keys(live);
}

void SdlFrontEnd::handle(LiveEvents& live, const SDL_Event& event) {
    if (handle_port_event(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            live.close();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                live.close();
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                keyboard_.release();
                gamepad_.release();
                live.keyboard_lost();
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
            if (event.key.keysym.sym == SDLK_TAB) {
                live.hurry(true);
            }
            keyboard_.handle(event, real_us() / 1000);
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_TAB) {
                live.hurry(false);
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

bool SdlFrontEnd::wait(LiveEvents& live, int64_t timeout_us) {
    if (timeout_us >= 1000) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout_us / 1000)) != 0) {
            // A key press comes with its text as a second event: both are taken now.
            do {
                handle(live, event);
            } while (SDL_PollEvent(&event) != 0);
            take_typed_keys(live);
            return true;
        }
    } else if (timeout_us > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(timeout_us));
    }
    return false;
}

std::optional<int64_t> SdlFrontEnd::next_service_us(int64_t real_us) const {
    std::optional<int64_t> next_ms;
    for (const auto ms : {keyboard_.next_repeat_ms(), gamepad_.next_repeat_ms(),
                          audio_.next_service_ms(real_us / 1000)}) {
        if (ms) {
            next_ms = std::min(next_ms.value_or(*ms), *ms);
        }
    }
    if (!next_ms) {
        return std::nullopt;
    }
    return *next_ms * 1000;
}

bool SdlFrontEnd::handle_port_event(const SDL_Event& event) {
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

void SdlFrontEnd::save_settings() {
    if (video_ready_ && !settings_saved_ && !setup_.settings_path.empty()) {
        settings_saved_ = true;
        save_window_settings(setup_.settings_path, window_.settings());
    }
}
