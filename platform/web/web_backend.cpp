#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/default_palette.h"
#include "platform/keyboard_ring.h"
#include "platform/screen_pages.h"
#include "platform/web/browser.h"
#include "platform/web/dom_keys.h"

namespace {

constexpr int64_t AHEAD_SLACK_US = 4000;    // emulated time may run this far ahead unwaited
constexpr int64_t LAG_KEPT_US = 50000;      // a shorter lag is made up, a longer one forgiven
constexpr int64_t PUMP_INTERVAL_US = 2000;  // events are looked at this often while drawing
constexpr int64_t FRAME_US = 16667;         // the picture is shown at most this often
constexpr int64_t SOUND_SERVICE_US = 10000;
constexpr int64_t LONGEST_WAIT_US = 1000000;
constexpr int64_t US_PER_SECOND = 1000000;

}  // namespace

WebBackend::WebBackend(int64_t calendar_start, int64_t start_fraction_us)
    : start_ms_(browser_now_ms()),
      calendar_start_(calendar_start),
      start_fraction_us_(start_fraction_us) {}

int64_t WebBackend::real_us() const {
    return std::llround((browser_now_ms() - start_ms_) * 1000.0);
}

void WebBackend::forgive_lag() {
    const int64_t lag = paced_us() - emulated_us_;
    if (lag > LAG_KEPT_US) {
        forgiven_us_ += lag - LAG_KEPT_US;
    }
}

void WebBackend::open_display() {
    display_open_ = true;
    serve(true);
}

void WebBackend::close_display() {
    display_open_ = false;
    repeat_.release_all();
    browser_present(nullptr);
}

void WebBackend::spend_us(int64_t us) {
    emulated_us_ += std::max<int64_t>(us, 0);
    for (;;) {
        serve(false);
        forgive_lag();
        const int64_t ahead = emulated_us_ - paced_us();
        if (ahead <= AHEAD_SLACK_US) {
            return;
        }
        sleep_us(idle_allowance_us(ahead));
    }
}

int64_t WebBackend::calendar_seconds() {
    return calendar_start_ + (start_fraction_us_ + emulated_us_) / US_PER_SECOND;
}

CalendarDate WebBackend::calendar_date() {
    using namespace std::chrono;
    const int64_t seconds = calendar_seconds();
    const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return CalendarDate{static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day())),
                        static_cast<int>(date.year())};
}

void WebBackend::wait_for_input() {
    const int64_t into_second = (start_fraction_us_ + emulated_us_) % US_PER_SECOND;
    const int64_t next_second_us = emulated_us_ + US_PER_SECOND - into_second;
    typed_ = false;
    serve(true);
    while (!typed_ && emulated_us_ < next_second_us) {
        if (hidden_) {
            sleep_us(LONGEST_WAIT_US);  // nothing happens while no one looks
        } else {
            forgive_lag();
            sleep_us(idle_allowance_us(std::min(next_second_us - paced_us(), LONGEST_WAIT_US)));
        }
        serve(false);
        if (!hidden_) {
            emulated_us_ = std::max(emulated_us_, std::min(paced_us(), next_second_us));
        }
    }
}

void WebBackend::speaker_port_written(uint16_t port, uint8_t value) {
    speaker_.port_written(port, value, static_cast<double>(emulated_us_));
}

void WebBackend::exit_program(int code) {
    browser_ended(code);
    emscripten_force_exit(code);
    __builtin_unreachable();
}

bool WebBackend::type(TypedKey key) {
    if (!keyboard_ring_push(key.character, key.scan)) {
        return false;
    }
    typed_ = true;
    return true;
}

void WebBackend::take_events() {
    constexpr int TEXT_SIZE = 64;
    char code[TEXT_SIZE];
    char key[TEXT_SIZE];
    int modifiers = 0;
    const int64_t now_ms = real_us() / 1000;
    for (;;) {
        switch (browser_take_event(code, key, TEXT_SIZE, &modifiers)) {
            case BROWSER_NO_EVENT:
                return;
            case BROWSER_KEY_DOWN: {
                const std::optional<TypedKey> typed =
                    typed_key(code, key, static_cast<unsigned>(modifiers));
                if (typed && display_open_) {
                    type(*typed);
                }
                repeat_.press(code, typed, now_ms);
                break;
            }
            case BROWSER_KEY_UP:
                repeat_.release(code);
                break;
            case BROWSER_FOCUS_LOST:
                repeat_.release_all();
                break;
            case BROWSER_HIDDEN:
                hidden_ = true;
                repeat_.release_all();
                break;
            case BROWSER_SHOWN:
                hidden_ = false;
                forgiven_us_ = std::max(forgiven_us_, real_us() - emulated_us_);
                break;
            default:
                break;
        }
    }
}

void WebBackend::serve(bool at_once) {
    const int64_t real = real_us();
    if (at_once || real - last_pump_us_ >= PUMP_INTERVAL_US) {
        last_pump_us_ = real;
        take_events();
    }
    repeat_.repeat(real / 1000, [this](TypedKey key) { return type(key); });
    if (speaker_.sounding()) {
        speaker_.advance(static_cast<double>(emulated_us_));
    }
    const bool changed = !shown_once_ || shown_version_ != visual_page_version();
    if (display_open_ && changed && (at_once || real - last_present_us_ >= FRAME_US)) {
        present();
        shown_once_ = true;
        last_present_us_ = real;
    }
}

int64_t WebBackend::idle_allowance_us(int64_t limit_us) const {
    const int64_t real = real_us();
    int64_t allowance = limit_us;
    if (display_open_ && (!shown_once_ || shown_version_ != visual_page_version())) {
        allowance = std::min(allowance, last_present_us_ + FRAME_US - real);
    }
    if (const auto repeat_ms = repeat_.next_repeat_ms()) {
        allowance = std::min(allowance, *repeat_ms * 1000 - real);
    }
    if (speaker_.sounding()) {
        allowance = std::min(allowance, SOUND_SERVICE_US);
    }
    return std::max<int64_t>(allowance, 0);
}

void WebBackend::present() {
    uint32_t colours[DEFAULT_PALETTE.size()];
    for (size_t i = 0; i < DEFAULT_PALETTE.size(); ++i) {
        const PaletteColor& c = DEFAULT_PALETTE[i];
        colours[i] = 0xFF000000u | static_cast<uint32_t>(c.b) << 16 |
                     static_cast<uint32_t>(c.g) << 8 | c.r;  // little-endian RGBA
    }
    rgba_.resize(static_cast<size_t>(GFX_WIDTH) * GFX_HEIGHT);
    const uint8_t* index = &page_pixels(visual_page())[0][0];
    for (uint32_t& pixel : rgba_) {
        pixel = colours[*index++ & 15];
    }
    browser_present(reinterpret_cast<const uint8_t*>(rgba_.data()));
    shown_version_ = visual_page_version();
}

void WebBackend::sleep_us(int64_t us) {
    browser_wait(static_cast<int>(us / 1000));
}
