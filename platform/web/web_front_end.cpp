// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/default_palette.h"
#include "platform/screen_pages.h"
#include "platform/web/browser.h"
#include "platform/web/dom_keys.h"

namespace {

constexpr int64_t SOUND_SERVICE_US = 10000;
// The longest wait: the page is looked at again at least this often.
constexpr int64_t LONGEST_WAIT_US = 1000000;

}  // namespace

WebFrontEnd::WebFrontEnd() : start_ms_(browser_now_ms()) {}

int64_t WebFrontEnd::real_us() const {
    return std::llround((browser_now_ms() - start_ms_) * 1000.0) + skipped_us_;
}

void WebFrontEnd::close_display(bool keep_picture) {
    repeat_.release_all();
    if (!keep_picture) {
        display_open_ = false;
        browser_present(nullptr);
    }
}

void WebFrontEnd::end(int code) {
    browser_ended(code);  // the page keeps the last picture shown, with the end's text over it
    emscripten_force_exit(code);
    __builtin_unreachable();
}

void WebFrontEnd::take_events(LiveEvents& live, int64_t now_ms) {
    constexpr int TEXT_SIZE = 64;
    char code[TEXT_SIZE];
    char key[TEXT_SIZE];
    int modifiers = 0;
    for (;;) {
        switch (browser_take_event(code, key, TEXT_SIZE, &modifiers)) {
            case BROWSER_NO_EVENT:
                return;
            case BROWSER_KEY_DOWN: {
                if (std::string_view(code) == "Tab") {
                    live.hurry(true);
                }
                const std::optional<PcKey> typed =
                    typed_key(code, key, static_cast<unsigned>(modifiers));
                if (typed && display_open_) {
                    live.type(*typed);
                }
                repeat_.press(code, typed, now_ms);
                break;
            }
            case BROWSER_KEY_UP:
                if (std::string_view(code) == "Tab") {
                    live.hurry(false);
                }
                repeat_.release(code);
                break;
            case BROWSER_FOCUS_LOST:
                repeat_.release_all();
                live.keyboard_lost();
                break;
            case BROWSER_HIDDEN:
                hidden_ = true;
                repeat_.release_all();
                live.keyboard_lost();
                break;
            case BROWSER_SHOWN:
                hidden_ = false;
                break;
            default:
                break;
        }
    }
}

void WebFrontEnd::serve_input(LiveEvents& live, int64_t real_us, bool take_events) {
    if (take_events) {
        this->take_events(live, real_us / 1000);
    }
    repeat_.repeat(real_us / 1000, [&live](PcKey key) { return live.type(key); });
}

bool WebFrontEnd::needs_present() const {
    return display_open_ && (!shown_once_ || shown_version_ != visual_page_version());
}

void WebFrontEnd::present() {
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
    shown_version_ = visual_page_version();
    if (!shown_more_than_black_) {
        shown_more_than_black_ = std::any_of(
            rgba_.begin(), rgba_.end(), [](uint32_t pixel) { return (pixel & 0xFFFFFFu) != 0; });
        if (!shown_more_than_black_ && shown_once_) {
            return;  // black again: the screen shows it already
        }
    }
    browser_present(reinterpret_cast<const uint8_t*>(rgba_.data()));
    shown_once_ = true;
}

std::optional<int64_t> WebFrontEnd::next_service_us(int64_t real_us) const {
    std::optional<int64_t> next;
    if (const auto repeat_ms = repeat_.next_repeat_ms()) {
        next = *repeat_ms * 1000;
    }
    if (speaker_.sounding()) {
        next = std::min(next.value_or(real_us + SOUND_SERVICE_US), real_us + SOUND_SERVICE_US);
    }
    return next;
}

bool WebFrontEnd::wait(LiveEvents&, int64_t timeout_us) {
    // Before the first picture that is not black, what the game waits for shows nothing but the
    // black screen, so the clock is moved on by the wait instead: the emulated time runs the same,
    // and the first picture is shown as soon as the game has drawn it, its real-time pace from
    // there on unchanged. (Not while hidden: that wait is the page's own, and it repeats.)
    if (!shown_more_than_black_ && !hidden_ && skipped_us_ + timeout_us <= BLACK_WAITS_SKIPPED_US) {
        skipped_us_ += timeout_us;
        return false;
    }
    // The events that end the wait are taken at the next serve. Whole milliseconds rounded up: a
    // wake short of the moment waited for would only wait again, a wake-up more.
    browser_wait(static_cast<int>((std::min<int64_t>(timeout_us, LONGEST_WAIT_US) + 999) / 1000));
    return false;
}
