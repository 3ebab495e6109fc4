// SPDX-License-Identifier: GPL-2.0-or-later
// Timer channel 2 of the PC's interval timer and the speaker control port 0x61, as a pure model:
// port writes at moments of emulated time go in, the level changes of the speaker's input come out.
//
// The speaker hears channel 2's output AND port 0x61 bit 1; bit 0 gates the channel. The channel
// counts at 1193182 Hz. Mode 3 (square wave) is modelled: with a count of N the output is high for
// (N + 1) / 2 counts and low for N / 2, restarting high when the command is written, when the
// count is loaded and when the gate rises; a count written while counting takes effect at the end
// of the half-cycle. In the other modes the output stays high, which the speaker does not hear as
// a tone.
#pragma once

#include <cstdint>
#include <vector>

// The speaker's input goes to this level (0 or 1) at this moment of emulated time.
struct SpeakerEdge {
    double at_us;
    uint8_t level;
};

class SpeakerTimer {
  public:
    static constexpr double CLOCK_HZ = 1193182.0;

    // Appends the level changes after the moment last run, up to until_us. Time never runs back:
    // an earlier until_us is taken as the moment last run.
    void run_until(double until_us, std::vector<SpeakerEdge>& out);
    // A write to port 0x42, 0x43 or 0x61 at at_us: runs up to that moment first, then appends the
    // change the write makes at once, if any.
    void write(uint16_t port, uint8_t value, double at_us, std::vector<SpeakerEdge>& out);

    // Port 0x61 has both bits set: channel 2 gated and fed to the speaker.
    bool speaker_enabled() const { return (control_ & 0x03) == 0x03; }
    // The count last programmed into channel 2; a count of 0 is 65536.
    uint32_t divisor() const { return next_count_ != 0 ? next_count_ : count_; }
    // The level the speaker's input has now.
    uint8_t level() const { return (control_ & 0x02) != 0 ? out_ : 0; }

  private:
    double half_cycle_ticks() const;
    void start_counting();
    void note_level(std::vector<SpeakerEdge>& out);

    uint8_t control_ = 0x00;  // port 0x61
    uint8_t access_ = 3;      // 1 low byte only, 2 high byte only, 3 low then high
    bool square_mode_ = true;
    bool expect_high_byte_ = false;
    uint8_t low_byte_ = 0;
    bool count_loaded_ = false;  // a count was written since the last command
    uint32_t count_ = 65536;
    uint32_t next_count_ = 0;  // written while counting: taken at the end of the half-cycle
    bool counting_ = false;
    uint8_t out_ = 1;
    double half_start_ticks_ = 0.0;  // when the present half-cycle began
    double now_ticks_ = 0.0;         // the moment last run
    uint8_t reported_level_ = 0;
};
