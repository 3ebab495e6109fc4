#include "platform/scheduled_input.h"

#include <algorithm>

void ScheduledInput::type_keys(int64_t at_us, std::vector<PcKey> keys) {
    Entry entry{at_us, std::move(keys)};
    const auto later =
        std::upper_bound(entries_.begin() + static_cast<std::ptrdiff_t>(next_), entries_.end(),
                         entry, [](const Entry& a, const Entry& b) { return a.at_us < b.at_us; });
    entries_.insert(later, std::move(entry));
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
        if (entry.keys.empty()) {
            input.close = true;
        }
        input.keys.insert(input.keys.end(), entry.keys.begin(), entry.keys.end());
    }
}
