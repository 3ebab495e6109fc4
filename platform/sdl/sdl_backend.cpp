#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/sdl/screenshot.h"

namespace {

constexpr int64_t AHEAD_SLACK_US = 1000;    // emulated time may run this far ahead unwaited
constexpr int64_t PUMP_INTERVAL_US = 2000;  // events are looked at this often while drawing
constexpr int64_t KEY_WAIT_US = 1000000;    // the longest sleep while waiting for a key
// A keyboard poll that finds nothing waits for an event at most this long. An event ends the wait
// at once, so keys are not delayed; waking every millisecond would cost a few per cent of a core.
constexpr int64_t POLL_WAIT_US = 10000;
// A lag of emulated time this short is made up rather than forgiven, so that a present waiting
// for the display's refresh does not slow the game down; a longer stall is forgiven.
constexpr int64_t LAG_KEPT_US = 25000;

// SDL falls back on drivers that show nothing when no display is to be had; such a driver counts
// as a display only when asked for by name.
bool shows_a_picture(const char* driver) {
    const std::string name = driver != nullptr ? driver : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return (name != "offscreen" && name != "dummy") || (asked != nullptr && name == asked);
}

bool is_full_screen_toggle(const SDL_KeyboardEvent& key) {
    return (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
           (key.keysym.mod & KMOD_ALT) != 0;
}

}  // namespace

SdlBackend::SdlBackend(const PortSetup& setup)
    : start_(std::chrono::steady_clock::now()), setup_(setup) {
    window_.configure(setup_.window);
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vorka");
}

SdlBackend::~SdlBackend() {
    save_settings();
    gamepad_.stop();
    audio_.close();
    window_.destroy();
    SDL_Quit();
}

int64_t SdlBackend::real_us() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

int64_t SdlBackend::moment() {
    emulated_us_ = std::max(emulated_us_, real_us() - LAG_KEPT_US);
    return emulated_us_;
}

bool SdlBackend::display_available() {
    if (!video_tried_) {
        video_tried_ = true;
        video_ready_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
                       shows_a_picture(SDL_GetCurrentVideoDriver()) && window_.create();
        if (video_ready_) {
            gamepad_.start();
        }
    }
    return video_ready_;
}

void SdlBackend::open_display() {
    if (display_available()) {
        window_.show();
        serve(true);
    }
}

void SdlBackend::close_display() {
    save_settings();
    keyboard_.release();
    gamepad_.release();
    window_.destroy();
}

int64_t SdlBackend::now_us() {
    return moment();
}

void SdlBackend::spend_us(int64_t us) {
    emulated_us_ = moment() + std::max<int64_t>(us, 0);
    for (;;) {
        serve(false);
        const int64_t ahead = emulated_us_ - real_us();
        if (ahead <= AHEAD_SLACK_US) {
            return;
        }
        wait_for_event(idle_allowance_us(ahead));
    }
}

int64_t SdlBackend::calendar_seconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

CalendarDate SdlBackend::calendar_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

void SdlBackend::pump_events() {
    moment();
    serve(false);
}

void SdlBackend::keyboard_idle() {
    moment();
    serve(false);
    wait_for_event(idle_allowance_us(POLL_WAIT_US));
    moment();
}

void SdlBackend::wait_for_key() {
    moment();
    serve(true);
    wait_for_event(idle_allowance_us(KEY_WAIT_US));
    moment();
}

void SdlBackend::speaker_port_written(uint16_t port, uint8_t value) {
    if (!setup_.sound) {
        return;
    }
    const double at_us = static_cast<double>(moment());
    audio_.port_written(port, value, at_us, real_us() / 1000);
}

void SdlBackend::exit_program(int code) {
    save_settings();
    gamepad_.stop();
    audio_.close();
    window_.destroy();
    SDL_Quit();
    std::fflush(stdout);
    std::exit(code);
}

void SdlBackend::serve(bool at_once) {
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
    audio_.advance(static_cast<double>(emulated_us_), real / 1000);
    if (window_.needs_present() && (at_once || real - last_present_us_ >= window_.frame_us())) {
        window_.present();
        last_present_us_ = real_us();
    }
}

void SdlBackend::handle(const SDL_Event& event) {
    if (handle_port_event(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            backend_close_requested();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                backend_close_requested();
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                keyboard_.release();
                gamepad_.release();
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
            keyboard_.handle(event, real_us() / 1000);
            break;
        case SDL_KEYUP:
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
