// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/kit_state/speaker_timer.h"

#include <algorithm>
#include <cmath>

#include "platform/speaker_ports.h"

namespace {

// Models timer channel 2 playing a square wave and reports each change of the speaker's level as
// an edge with its time. Every port write first runs the wave up to its own moment under the old
// settings, then applies the value. Callers give microseconds, while the state is kept in timer
// ticks, and that time never runs back.
constexpr double US_PER_SECOND = 1e6;

double ticks_of(double us) {
    return us * SpeakerTimer::CLOCK_HZ / US_PER_SECOND;
}
double us_of(double ticks) {
    return ticks * US_PER_SECOND / SpeakerTimer::CLOCK_HZ;
}

}  // namespace

double SpeakerTimer::half_cycle_ticks() const {
    // An odd count gives the extra count to the high half; a half never lasts less than a count.
    const uint32_t half = out_ != 0 ? (count_ + 1) / 2 : count_ / 2;
    // A count of 5 is high for 3 ticks and low for 2. A count of 1 would have a low half of 0; the
    // minimum of 1 keeps run_until moving forward.
    return static_cast<double>(std::max<uint32_t>(half, 1));
}

void SpeakerTimer::start_counting() {
    counting_ = true;
    out_ = 1;
    // The wave starts at now_ticks_, so run_until must have reached the moment of the write before
    // this.
    half_start_ticks_ = now_ticks_;
}

void SpeakerTimer::note_level(std::vector<SpeakerEdge>& out) {
    if (level() != reported_level_) {
        reported_level_ = level();
        out.push_back(SpeakerEdge{us_of(now_ticks_), reported_level_});
    }
}

void SpeakerTimer::run_until(double until_us, std::vector<SpeakerEdge>& out) {
    const double until = std::max(ticks_of(until_us), now_ticks_);
    while (counting_) {
        // Unheard whole cycles are skipped, so that a long silence costs nothing.
        if ((control_ & 0x02) == 0 && next_count_ == 0) {
            const double cycle = static_cast<double>(count_ < 2 ? 2 : count_);
            const double cycles = std::floor((until - half_start_ticks_) / cycle);
            // One whole cycle is held back for the stepping below: with a cycle of 100 and 1050
            // ticks to go, 900 are skipped. Whole cycles leave out_ as it was.
            if (cycles > 1.0) {
                half_start_ticks_ += (cycles - 1.0) * cycle;
            }
        }
        const double end = half_start_ticks_ + half_cycle_ticks();
        if (end > until) {
            break;
        }
        half_start_ticks_ = end;
        // Set to the end of the half, not to until, so that note_level stamps the edge with its
        // exact time.
        now_ticks_ = end;
        out_ ^= 1;
        // A count written while the wave runs takes over here, so the half under way keeps its
        // length.
        if (next_count_ != 0) {
            count_ = next_count_;
            next_count_ = 0;
        }
        note_level(out);
    }
    now_ticks_ = until;
}

void SpeakerTimer::write(uint16_t port, uint8_t value, double at_us,
                         std::vector<SpeakerEdge>& out) {
    run_until(at_us, out);
    switch (port) {
        case PORT_SPEAKER_CONTROL: {
            const bool gate_was = (control_ & 0x01) != 0;
            control_ = value;
            const bool gate = (control_ & 0x01) != 0;
            if (gate_was && !gate) {
                counting_ = false;  // a low gate holds the square wave's output high
                out_ = 1;
            } else if (!gate_was && gate && count_loaded_ && square_mode_) {
                // Only a rising gate restarts the wave; a write that leaves bit 0 set keeps its
                // phase.
                start_counting();
            }
            break;
        }
        case PORT_TIMER_COMMAND: {
            // 1 is the low byte only, 2 the high byte only, 3 the low byte and then the high one.
            const uint8_t access = (value >> 4) & 0x03;
            if ((value >> 6) != 2 || access == 0) {
                return;  // another channel, or a latch for reading, which is not modelled
            }
            access_ = access;
            square_mode_ = ((value >> 1) & 0x03) == 0x03;  // mode 3, also written as 7
            expect_high_byte_ = false;
            count_loaded_ = false;
            next_count_ = 0;
            counting_ = false;
            out_ = 1;
            break;
        }
        case PORT_TIMER_CHANNEL_2: {
            uint32_t count = value;
            if (access_ == 2) {
                count = uint32_t{value} << 8;
            } else if (access_ == 3) {
                // The low byte waits for its partner and changes nothing yet: 0xA9 and then 0x04
                // make 0x04A9, or 1193.
                if (!expect_high_byte_) {
                    low_byte_ = value;
                    expect_high_byte_ = true;
                    return;
                }
                expect_high_byte_ = false;
                count = low_byte_ | (uint32_t{value} << 8);
            }
            if (count == 0) {
                // A 16-bit count of 0 stands for the longest one.
                count = 65536;
            }
            if (counting_) {
                next_count_ = count;
                return;
            }
            count_ = count;
            count_loaded_ = true;
            // With the gate low the count stays loaded, and the rising gate starts it.
            if ((control_ & 0x01) != 0 && square_mode_) {
                start_counting();
            }
            break;
        }
        default:
            return;
    }
    note_level(out);
}
