// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/replay_links.h"

#include "recording/recording_link.h"

namespace {

// The fragments kept at most; past it they are all made again as they are asked for.
constexpr size_t MAX_KEPT_BYTES = size_t{16} << 20;

}  // namespace

std::string ReplayLinks::link(int64_t id, Store& store) {
    if (page_.empty()) {
        return {};
    }
    {
        std::lock_guard lock(mutex_);
        const auto kept = fragments_.find(id);
        if (kept != fragments_.end()) {
            return page_ + "#" + kept->second;
        }
    }
    const std::optional<std::string> recording = store.recording(id);
    if (!recording) {
        return {};
    }
    std::string fragment = recording_link_fragment(*recording);
    const std::string made = page_ + "#" + fragment;
    std::lock_guard lock(mutex_);
    if (kept_bytes_ + fragment.size() > MAX_KEPT_BYTES) {
        fragments_.clear();
        kept_bytes_ = 0;
    }
    kept_bytes_ += fragment.size();
    fragments_.emplace(id, std::move(fragment));
    return made;
}
