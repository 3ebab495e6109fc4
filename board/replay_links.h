// SPDX-License-Identifier: GPL-2.0-or-later
// The replay links of the board's entries: the game page's address with the entry's recording in
// its fragment, as the page's Share makes them, so that any entry can be watched in a browser.
// Each fragment is made once and kept, within a bound of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "board/store.h"

class ReplayLinks {
  public:
    // page: the game page's address; empty when the board names none, and then it gives no links.
    explicit ReplayLinks(std::string page) : page_(std::move(page)) {}
    // The link of a verified entry; empty when there is no page or no such entry.
    std::string link(int64_t id, Store& store);

  private:
    const std::string page_;
    std::mutex mutex_;
    std::unordered_map<int64_t, std::string> fragments_;
    size_t kept_bytes_ = 0;
};
