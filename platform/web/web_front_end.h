// SPDX-License-Identifier: GPL-2.0-or-later
// The page's front end for the live backend (platform/front_end/live_backend.h): the visual page
// on the page's canvas, the page's keys with the PC's own repeat, and the speaker through the
// page's sound. A page in the background is hidden: the live backend waits for nothing then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/front_end/front_end.h"
#include "platform/web/browser.h"
#include "platform/web/key_repeat.h"
#include "platform/web/web_speaker.h"

class WebFrontEnd : public FrontEnd {
  public:
    // Emulated time may run this far ahead of real time unwaited: the page's timers are coarse.
    static constexpr int64_t AHEAD_SLACK_US = 4000;
    // The picture is shown at most this often.
    static constexpr int64_t FRAME_US = 16667;
    // Until the screen first shows more than black, waits up to this much in all are not waited
    // for: the clock moves on by them instead (see wait).
    static constexpr int64_t BLACK_WAITS_SKIPPED_US = 500000;

    WebFrontEnd();

    int64_t real_us() const override;
    int64_t ahead_slack_us() const override { return AHEAD_SLACK_US; }
    bool display_available() override { return true; }
    void open_display() override { display_open_ = true; }
    void close_display(bool keep_picture) override;
    bool needs_present() const override;
    void present() override;
    int64_t frame_us() const override { return FRAME_US; }
    bool hidden() const override { return hidden_; }
    void serve_input(LiveEvents& live, int64_t real_us, bool take_events) override;
    bool wait(LiveEvents& live, int64_t timeout_us) override;
    std::optional<int64_t> next_service_us(int64_t real_us) const override;
    void speaker_port_written(uint16_t port, uint8_t value, int64_t at_us, int64_t) override {
        speaker_.port_written(port, value, static_cast<double>(at_us));
    }
    void advance_sound(int64_t now_us, int64_t) override {
        if (speaker_.sounding()) {
            speaker_.advance(static_cast<double>(now_us));
        }
    }
    // The page keeps the last picture itself, with the end's text over it.
    void show_replay_status(const std::string& status) override {
        browser_viewer_status(status.c_str());
    }
    bool hold_ended_replay() override { return false; }
    [[noreturn]] void end(int code) override;

  private:
    void take_events(LiveEvents& live, int64_t now_ms);

    double start_ms_;
    uint32_t shown_version_ = 0;
    bool display_open_ = false;
    bool shown_once_ = false;
    bool shown_more_than_black_ = false;
    int64_t skipped_us_ = 0;  // the waits skipped before the first picture, added to the clock
    bool hidden_ = false;
    std::vector<uint32_t> rgba_;  // the picture shown, in the canvas's byte order
    KeyRepeat repeat_;
    WebSpeaker speaker_;
};
