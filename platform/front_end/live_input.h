// SPDX-License-Identifier: GPL-2.0-or-later
// What a backend that a person plays hands to the kit's pumps: the keys and the close as they
// came, each at the emulated moment it came; or, in a replay, a recording's keys and close at
// theirs, the person's keys no longer taken.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/backend.h"
#include "platform/scheduled_input.h"

class LiveInput {
  public:
    // From now on the keys come from the recording.
    void replay(ScheduledInput scripted);
    bool replaying() const { return replaying_; }

    // A key that came at emulated moment at_us; false when a ring's worth is already waiting, and
    // the key is lost, as in a full ring.
    bool arrive(int64_t at_us, PcKey key);
    // The window was closed, or the replay ended, at at_us.
    void close(int64_t at_us);
    // Whether keys or a close have come that no pump has taken yet.
    bool arrived() const { return !arrivals_.empty() || close_us_.has_value(); }
    // The moment of the next key or close, come or scripted; empty when none is known yet.
    std::optional<int64_t> next_us() const;
    // A pump at now_us: the scripted keys due by then, then what has come, and the close.
    void take(int64_t now_us, BackendInput& input);

  private:
    struct Arrival {
        int64_t at_us;
        PcKey key;
    };

    std::deque<Arrival> arrivals_;
    std::optional<int64_t> close_us_;  // until taken
    bool replaying_ = false;
    ScheduledInput scripted_;
};
