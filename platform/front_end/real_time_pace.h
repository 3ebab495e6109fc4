// SPDX-License-Identifier: GPL-2.0-or-later
// How a backend that shows the game to a person keeps emulated time in step with real time.
//
// Real time maps onto emulated time through an anchor (a real moment and the emulated moment it
// stands for) and a pace (emulated microseconds for every so many real microseconds: 1 for 1, 8
// for 1 to hurry a replay, 1 for 2 to slow one down). Emulated time is never moved from here: the
// backend asks how long to sleep before real time has caught up, and when emulated time lags far
// behind (the machine stalled) the anchor is moved instead, so that the game neither races
// afterwards nor sees anything of it.
#pragma once

#include <cstdint>

// `emulated` microseconds of emulated time pass for every `real` microseconds of real time; both
// at least 1.
struct Pace {
    int64_t emulated = 1;
    int64_t real = 1;

    bool operator==(const Pace& other) const {
        return emulated * other.real == other.emulated * real;
    }
    bool real_time() const { return emulated == real; }
};

class RealTimePace {
  public:
    // A lag of emulated time behind real time up to this is made up by not sleeping, so that a
    // present waiting for the display's refresh does not slow the game down.
    static constexpr int64_t LAG_KEPT_US = 25000;

    // The emulated moment real time real_us stands for.
    int64_t emulated_at(int64_t real_us) const;
    // The real time at which emulated time reaches at_us.
    int64_t real_at(int64_t at_us) const;
    // How far emulated time now_us is ahead of real time real_us, in real microseconds; not
    // above 0 when it is not ahead.
    int64_t ahead_us(int64_t now_us, int64_t real_us) const { return real_at(now_us) - real_us; }
    // Forgives a lag beyond LAG_KEPT_US: the emulated time forgiven, or 0.
    int64_t forgive_lag(int64_t now_us, int64_t real_us);
    // From real_us on, emulated time passes at `pace`; a pace with a part below 1 is ignored.
    void set_pace(Pace pace, int64_t real_us);
    // From real_us on, emulated time goes on from now_us (after a pause or a jump): nothing is
    // made up or forgiven of the time between.
    void restart_at(int64_t now_us, int64_t real_us) {
        anchor_real_us_ = real_us;
        anchor_emulated_us_ = now_us;
    }
    Pace pace() const { return pace_; }

  private:
    int64_t anchor_real_us_ = 0;
    int64_t anchor_emulated_us_ = 0;
    Pace pace_;
};
