// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/key_repeat.h"

// Repeats the key pressed last: press sets when its first repeat is due, repeat types what has
// fallen due, and release stops it only for that same key.
void KeyRepeat::press(std::string_view code, std::optional<PcKey> typed, int64_t now_ms) {
    held_.reset();
    if (typed) {
        held_ = Held{std::string(code), *typed, now_ms + PC_REPEAT_DELAY_MS};
    }
}

void KeyRepeat::release(std::string_view code) {
    if (held_ && held_->code == code) {
        held_.reset();
    }
}

void KeyRepeat::repeat(int64_t now_ms, const Typist& type) {
    if (!held_) {
        return;
    }
    while (held_->next_ms <= now_ms) {
        // Counted from the due time, not from now, so late calls keep the rate.
        held_->next_ms += PC_REPEAT_INTERVAL_MS;
        if (!type(held_->key)) {
            // The dropped repeats are not made up later.
            held_->next_ms = now_ms + PC_REPEAT_INTERVAL_MS;
            break;
        }
    }
}

std::optional<int64_t> KeyRepeat::next_repeat_ms() const {
    if (!held_) {
        return std::nullopt;
    }
    return held_->next_ms;
}
