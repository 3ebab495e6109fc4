// SPDX-License-Identifier: GPL-2.0-or-later
// Keys and closes given ahead at emulated moments, as a script or a recording holds them: each
// is handed over at the first pump at or after its moment, as a recording replays them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"

class ScheduledInput {
  public:
    // Keys typed at the moment; in the order given among those of the same moment.
    void type_keys(int64_t at_us, std::vector<PcKey> keys);
    void close_at(int64_t at_us);

    bool pending() const { return next_ < entries_.size(); }
    // The moment of the next key or close not yet handed over.
    std::optional<int64_t> next_us() const;
    // Hands over what is due by now_us.
    void take(int64_t now_us, BackendInput& input);

  private:
    // Keys of all entries in one array, so that a script of many short lines costs little more
    // memory than its keys.
    struct Entry {
        int64_t at_us;
        uint32_t first_key;
        uint32_t key_count;  // 0: a close
    };
    std::vector<Entry> entries_;  // by moment
    std::vector<PcKey> keys_;
    size_t next_ = 0;
};
