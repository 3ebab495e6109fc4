// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/default_palette.h"
#include "platform/screen_pages.h"
#include "platform/session_recorder.h"
#include "platform/web/browser.h"
#include "platform/web/dom_keys.h"

namespace {

// Keeps the game's emulated time in step with the page's clock and carries keys, picture and sound
// between the two. time_passed and idle loop over serve, which takes events, types repeats,
// advances the speaker and shows a changed picture, and then sleep until something is due.
// Sleeping is what lets the page run. Keys go through type into input_, and take_input hands them
// to the game.
constexpr int64_t PUMP_INTERVAL_US = 2000;  // events are looked at this often while drawing
constexpr int64_t FRAME_US = 16667;         // the picture is shown at most this often
constexpr int64_t SOUND_SERVICE_US = 10000;
constexpr int64_t HIDDEN_WAIT_US = 1000000;

}  // namespace

WebBackend::WebBackend(int64_t calendar_start_us)
    : start_ms_(browser_now_ms()), calendar_start_us_(calendar_start_us) {}

void WebBackend::replay(ScheduledInput input, int64_t calendar_start_us) {
    input_.replay(std::move(input));
    calendar_start_us_ = calendar_start_us;
}

int64_t WebBackend::real_us() const {
    // Counted from the construction of the backend: 12.5 ms on the page's clock is 12500.
    return std::llround((browser_now_ms() - start_ms_) * 1000.0);
}

int64_t WebBackend::arrival_us() const {
    // Input is never dated before the emulated moment already reached.
    return std::max(emulated_us_, pace_.emulated_at(real_us()));
}

void WebBackend::forgive_lag(int64_t now_us) {
    const int64_t forgiven = pace_.forgive_lag(now_us, real_us());
    if (forgiven >= STALL_NOTED_US) {
        recording_note("a stall of " + seconds_text(forgiven) + " s of real time forgiven at " +
                       seconds_text(now_us));
    }
}

void WebBackend::open_display() {
    if (display_opened_) {
        // Moved out and cleared before the call, so that it runs once, even if it leads back here.
        const auto opened = std::move(display_opened_);
        display_opened_ = nullptr;
        opened();
    }
    display_open_ = true;
    serve(true);
}

void WebBackend::close_display() {
    repeat_.release_all();
    // A replay that has not been closed keeps its display open, so its last picture stays on the
    // page.
    if (!input_.replaying() || closing_) {
        display_open_ = false;
        browser_present(nullptr);
    }
}

void WebBackend::time_passed(int64_t now_us) {
    emulated_us_ = now_us;
    for (;;) {
        serve(false);
        // Checked after serve, which may have just taken the close; from then on nothing waits for
        // real time.
        if (closing_) {
            return;
        }
        if (hidden_) {
            sleep_us(HIDDEN_WAIT_US);  // no one looks: nothing happens until the page is back
            continue;
        }
        // Lag is forgiven before the lead is measured. Time spent hidden is dealt with here too,
        // once the page is back.
        forgive_lag(now_us);
        const int64_t ahead = pace_.ahead_us(now_us, real_us());
        if (ahead <= AHEAD_SLACK_US) {
            return;
        }
        sleep_us(idle_allowance_us(ahead));
    }
}

void WebBackend::take_input(int64_t now_us, BackendInput& input) {
    emulated_us_ = now_us;
    serve(false);
    input_.take(now_us, input);
}

int64_t WebBackend::idle(int64_t now_us, int64_t until_us) {
    emulated_us_ = now_us;
    for (;;) {
        serve(false);
        // With a key due at 5000, an idle from 0 to 20000 ends at 5000; with none due it runs to
        // until_us, and a key already overdue ends it at now_us.
        const int64_t ends = std::clamp(input_.next_us().value_or(until_us), now_us, until_us);
        // A key or close that has come ends the idle at once; a scripted one, in its time.
        if ((ends < until_us && input_.arrived()) || closing_) {
            return ends;
        }
        if (hidden_) {
            sleep_us(HIDDEN_WAIT_US);
            continue;
        }
        const int64_t left = pace_.ahead_us(ends, real_us());
        if (left <= 0) {
            return ends;
        }
        sleep_us(idle_allowance_us(left));
    }
}

void WebBackend::speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) {
    // Sound belongs to the normal pace only; serve stops advancing the speaker at other paces as
    // well.
    if (pace_.pace() == 1) {
        speaker_.port_written(port, value, static_cast<double>(at_us));
    }
}

void WebBackend::exit_program(int code) {
    if (exit_check_) {
        // Asked before the page is told, so that the page and the process end with the same code.
        code = exit_check_(code);
    }
    browser_ended(code);  // the page keeps the last picture shown, with the end's text over it
    emscripten_force_exit(code);
    __builtin_unreachable();
}

void WebBackend::request_close() {
    // Only the first close goes into input_, however often Esc or the page asks.
    if (!closing_) {
        closing_ = true;
        input_.close(arrival_us());
    }
}

bool WebBackend::type(PcKey key) {
    // A replay takes its keys from the recording: the player's are swallowed, except that Esc
    // closes. Answering true keeps KeyRepeat from treating them as dropped.
    if (input_.replaying()) {
        if (key.character == CHAR_ESC) {
            request_close();
        }
        return true;
    }
    return input_.arrive(arrival_us(), key);
}

void WebBackend::handle_key_down(const char* code, const char* key, unsigned modifiers,
                                 int64_t now_ms) {
    // Tab hurries a replay while it is held; its release sets the pace back to 1.
    if (input_.replaying() && std::string_view(code) == "Tab") {
        pace_.set_pace(HURRIED_PACE, real_us());
    }
    const std::optional<PcKey> typed = typed_key(code, key, modifiers);
    if (typed && display_open_) {
        type(*typed);
    }
    // Called for keys that type nothing too, since any press ends the repeat of the key before.
    repeat_.press(code, typed, now_ms);
}

void WebBackend::take_events() {
    constexpr int TEXT_SIZE = 64;
    char code[TEXT_SIZE];
    char key[TEXT_SIZE];
    int modifiers = 0;
    // The same clock, in milliseconds, that serve gives to repeat, so due times can be compared.
    const int64_t now_ms = real_us() / 1000;
    for (;;) {
        switch (browser_take_event(code, key, TEXT_SIZE, &modifiers)) {
            case BROWSER_NO_EVENT:
                return;
            case BROWSER_KEY_DOWN:
                handle_key_down(code, key, static_cast<unsigned>(modifiers), now_ms);
                break;
            case BROWSER_KEY_UP:
                if (input_.replaying() && std::string_view(code) == "Tab") {
                    pace_.set_pace(1, real_us());
                }
                repeat_.release(code);
                break;
            case BROWSER_FOCUS_LOST:
                // The release of a held key may never reach a page without focus, so the repeat
                // and the hurried pace both end here.
                repeat_.release_all();
                pace_.set_pace(1, real_us());
                break;
            case BROWSER_HIDDEN:
                hidden_ = true;
                repeat_.release_all();
                pace_.set_pace(1, real_us());
                break;
            case BROWSER_SHOWN:
                hidden_ = false;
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
    // After the events, so that a key whose release was just taken does not repeat again.
    repeat_.repeat(real / 1000, [this](PcKey key) { return type(key); });
    if (speaker_.sounding() && pace_.pace() == 1) {
        speaker_.advance(static_cast<double>(emulated_us_));
    }
    if (needs_present() && (at_once || real - last_present_us_ >= FRAME_US)) {
        present();
        last_present_us_ = real;
    }
}

bool WebBackend::needs_present() const {
    return display_open_ && (!shown_once_ || shown_version_ != visual_page_version());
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
        // The mask keeps the index within 0 to 15.
        pixel = colours[*index++ & 15];
    }
    browser_present(reinterpret_cast<const uint8_t*>(rgba_.data()));
    // Noted so that needs_present stays false until the visual page changes again.
    shown_version_ = visual_page_version();
    shown_once_ = true;
}

int64_t WebBackend::idle_allowance_us(int64_t limit_us) const {
    const int64_t real = real_us();
    int64_t allowance = limit_us;
    if (needs_present()) {
        // The rest of the frame's interval: a picture shown 10000 us ago leaves 6667.
        allowance = std::min(allowance, last_present_us_ + FRAME_US - real);
    }
    if (const auto repeat_ms = repeat_.next_repeat_ms()) {
        allowance = std::min(allowance, *repeat_ms * 1000 - real);
    }
    if (speaker_.sounding()) {
        allowance = std::min(allowance, SOUND_SERVICE_US);
    }
    // Something overdue gives 0, not a negative wait.
    return std::max<int64_t>(allowance, 0);
}

void WebBackend::sleep_us(int64_t us) {
    // Rounded down to whole milliseconds, 6667 us to 6, so the wait asked for is never too long;
    // the callers loop and measure again. The cap also keeps the value within an int.
    browser_wait(static_cast<int>(std::min<int64_t>(us, HIDDEN_WAIT_US) / 1000));
}
