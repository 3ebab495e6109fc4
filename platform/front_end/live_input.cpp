// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/live_input.h"

#include <algorithm>
#include <utility>

#include "platform/keyboard_ring.h"

// Gathers a person's keys and close until take() empties them into the program's input. Once
// replay() has been called, the recording's input goes in ahead of them, and next_us() answers the
// earliest moment of either.
void LiveInput::replay(ScheduledInput scripted) {
    replaying_ = true;
    scripted_ = std::move(scripted);
}

bool LiveInput::arrive(int64_t at_us, PcKey key) {
    if (arrivals_.size() >= static_cast<size_t>(KEYBOARD_RING_KEYS)) {
        return false;
    }
    arrivals_.push_back(Arrival{at_us, key});
    return true;
}

void LiveInput::close(int64_t at_us) {
    close_us_ = at_us;
}

std::optional<int64_t> LiveInput::next_us() const {
    std::optional<int64_t> next = close_us_;
    if (!arrivals_.empty()) {
        // The front alone is looked at, which relies on keys arriving in order of their moments.
        next = std::min(next.value_or(arrivals_.front().at_us), arrivals_.front().at_us);
    }
    if (const auto scripted = scripted_.next_us(); scripted && replaying_) {
        next = std::min(next.value_or(*scripted), *scripted);
    }
    return next;
}

void LiveInput::take(int64_t now_us, BackendInput& input) {
    if (replaying_) {
        scripted_.take(now_us, input);
    }
    // Handed over whatever their moment, even one after now_us: at_us serves next_us() alone.
    for (const Arrival& arrival : arrivals_) {
        input.keys.push_back(arrival.key);
    }
    arrivals_.clear();
    if (close_us_) {
        input.close = true;
        close_us_.reset();
    }
}
