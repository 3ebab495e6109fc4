// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/scheduled_input.h"

#include <algorithm>

// Keeps keys and closes in one list sorted by moment, which take() consumes by advancing next_.
// Nothing is erased, so first_key stays a valid index into keys_. A close is an entry without
// keys, so typing an empty list asks for one too.
void ScheduledInput::type_keys(int64_t at_us, std::vector<PcKey> keys) {
    const Entry entry{at_us, static_cast<uint32_t>(keys_.size()),
                      static_cast<uint32_t>(keys.size())};
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    // Mostly at the end: a script gives its moments in order.
    const auto later =
        std::upper_bound(entries_.begin() + static_cast<std::ptrdiff_t>(next_), entries_.end(),
                         entry, [](const Entry& a, const Entry& b) { return a.at_us < b.at_us; });
    // Goes after entries of the same moment, and never before next_, so even a moment already past
    // is still handed over.
    entries_.insert(later, entry);
}

void ScheduledInput::close_at(int64_t at_us) {
    type_keys(at_us, {});
}

std::optional<int64_t> ScheduledInput::next_us() const {
    if (!pending()) {
        return std::nullopt;
    }
    return entries_[next_].at_us;
}

void ScheduledInput::take(int64_t now_us, BackendInput& input) {
    while (pending() && entries_[next_].at_us <= now_us) {
        const Entry& entry = entries_[next_++];
        if (entry.key_count == 0) {
            input.close = true;
        }
        const auto first = keys_.begin() + entry.first_key;
        input.keys.insert(input.keys.end(), first, first + entry.key_count);
    }
}
