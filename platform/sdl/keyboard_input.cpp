// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/keyboard_input.h"

#include "platform/front_end/typed_text.h"

// A press either types its key at once or leaves text_key_ waiting for the text event that SDL
// sends after it; swallow_text_ carries from the one event to the other whether that text is to be
// dropped.
void KeyboardInput::handle(const SDL_Event& event, int64_t now_ms) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.repeat == 0) {
                press(event.key, now_ms);
            } else {
                swallow_text_ = true;
            }
            break;
        case SDL_KEYUP:
            // Letting go of any other key leaves the repeat running.
            if (held_ && held_->scancode == event.key.keysym.scancode) {
                held_.reset();
            }
            break;
        case SDL_TEXTINPUT:
            if (swallow_text_) {
                swallow_text_ = false;
            } else {
                type_text(event.text.text);
            }
            break;
        default:
            break;
    }
}

void KeyboardInput::press(const SDL_KeyboardEvent& event, int64_t now_ms) {
    const SDL_Keysym& keysym = event.keysym;
    // Every key pressed ends the repeat of the one before, modifiers included.
    held_ = Held{keysym.scancode, std::nullopt, now_ms + PC_REPEAT_DELAY_MS};
    const std::optional<PcKey> key = pc_key_for_press(keysym.scancode, keysym.sym, keysym.mod);
    // Without this, a key typed at the press would be typed a second time if it also brought text.
    swallow_text_ = key.has_value();
    text_key_ = key ? SDL_SCANCODE_UNKNOWN : keysym.scancode;
    if (key) {
        held_->key = key;
        typed_.type(*key);
    }
}

std::vector<PcKey> KeyboardInput::take_typed() {
    return typed_.take();
}

void KeyboardInput::type_text(const char* text) {
    const uint8_t scan = pc_scan_code(text_key_);
    for (const uint8_t character : cp437_from_utf8(text)) {
        typed_.type(PcKey{character, scan});
        // Only the first character of the text becomes the one that repeats, and only while its
        // key is still the one held.
        if (held_ && held_->scancode == text_key_ && !held_->key) {
            held_->key = PcKey{character, scan};
        }
    }
    // Text that comes without a new press then gets scan code 0.
    text_key_ = SDL_SCANCODE_UNKNOWN;
}

void KeyboardInput::repeat(int64_t now_ms) {
    if (!held_ || !held_->key) {
        return;
    }
    while (held_->next_ms <= now_ms) {
        held_->next_ms += PC_REPEAT_INTERVAL_MS;
        if (!typed_.type(*held_->key)) {
            held_->next_ms =
                now_ms + PC_REPEAT_INTERVAL_MS;  // a ring's worth waiting drops the rest
            break;
        }
    }
}

void KeyboardInput::release() {
    held_.reset();
    text_key_ = SDL_SCANCODE_UNKNOWN;
    // Otherwise the first text after the window has the keyboard again could be lost.
    swallow_text_ = false;
}

std::optional<int64_t> KeyboardInput::next_repeat_ms() const {
    // A key still waiting for its text has nothing to repeat yet.
    if (!held_ || !held_->key) {
        return std::nullopt;
    }
    return held_->next_ms;
}
