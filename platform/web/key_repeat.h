// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard's own repeat for the page: the key pressed last repeats while it is held, after
// half a second, then 10.9 times a second. The browser's repeats are never taken as keys.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web/dom_keys.h"

class KeyRepeat {
  public:
    // Types a key; answers false when the keyboard ring was full and dropped it.
    using Typist = std::function<bool(PcKey)>;

    // The key at `code` went down at now_ms, typing `typed` (or nothing). Every press ends the
    // repeat of the key before, modifiers included.
    void press(std::string_view code, std::optional<PcKey> typed, int64_t now_ms);
    void release(std::string_view code);
    // The page lost the keyboard: no key is held any more.
    void release_all() { held_.reset(); }
    // Types the repeats due by now_ms; a full ring drops the rest of them.
    void repeat(int64_t now_ms, const Typist& type);
    // When the next repeat is due; empty when no key repeats.
    std::optional<int64_t> next_repeat_ms() const;

  private:
    struct Held {
        std::string code;
        PcKey key;
        int64_t next_ms;
    };
    std::optional<Held> held_;
};
