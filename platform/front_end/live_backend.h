// SPDX-License-Identifier: GPL-2.0-or-later
// The backend of a game that a person plays, in the window or in the page: the kit's emulated
// clock kept in step with real time, the keys and the close as they come, a recording replayed,
// the exit check, and when the picture is shown. What differs between the window and the page is
// its front end (platform/front_end/front_end.h).
//
// Real time maps onto emulated time as platform/front_end/real_time_pace.h says (the pace is 8
// while a replay is hurried with Tab). When emulated time runs ahead of real time the backend
// sleeps until real time catches up, meanwhile serving the front end: events, key repeats, sound,
// and the visual page shown once a display frame. A stall of the machine, or the time a page was
// hidden, is forgiven and noted in the recording.
//
// The picture is shown first and its time paid after: once a display frame has passed since the
// last picture, the game draws on unwaited, up to a frame's worth of emulated time ahead, so that
// the change it draws is shown at once; the lead is slept off after that picture. The picture
// then stays a frame at least, and the game's emulated moments are the same either way.
//
// Keys come from the player, or in a replay from a recording: then the player's keys are ignored
// but Esc, which ends the replay as a close does, Tab, which hurries it while held, and the keys of
// the replay viewer (platform/front_end/replay_viewer.h): while it pauses, the backend waits with
// emulated time standing still; while it jumps, the program runs on without sleeping, sound or
// picture; to go back, the backend throws ReplayRestart (platform/front_end/replay_restart.h),
// which run_program() catches to start the replay again.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/backend.h"
#include "platform/front_end/front_end.h"
#include "platform/front_end/live_input.h"
#include "platform/front_end/real_time_pace.h"
#include "platform/front_end/replay_viewer.h"
#include "platform/scheduled_input.h"

class LiveBackend : public Backend, private LiveEvents {
  public:
    static constexpr Pace HURRIED_PACE{8, 1};
    // A forgiven lag at least this long is noted in the recording.
    static constexpr int64_t STALL_NOTED_US = 100000;
    // Events are looked at this often while the game draws.
    static constexpr int64_t PUMP_INTERVAL_US = 2000;
    // A hidden front end is looked at this often.
    static constexpr int64_t HIDDEN_WAIT_US = 1000000;

    LiveBackend(FrontEnd& front_end, int64_t calendar_start_us);
    LiveBackend(const LiveBackend&) = delete;
    LiveBackend& operator=(const LiveBackend&) = delete;

    // Plays the recording's keys and closes instead of the player's, from this start-up calendar.
    // When the program ends by itself, its last picture stays as the front end says.
    void replay(ScheduledInput input, int64_t calendar_start_us);
    bool replaying() const override { return input_.replaying(); }
    // The replay opens paused at this moment.
    void pause_replay_at(int64_t at_us) { viewer_.pause_at(at_us); }
    // Called when the replay starts again, before the program runs anew: its files put back as
    // the replay found them.
    void set_replay_restarted(std::function<void()> restarted) {
        replay_restarted_ = std::move(restarted);
    }
    // Called as the program ends after a replay, after the exit check.
    void set_replay_left(std::function<void()> left) { replay_left_ = std::move(left); }
    // After ReplayRestart, the kit and the game put back to their start-up state: the recording
    // taken up again from its start.
    void restart_replay();
    // Called once, when the screen first opens: the session begins.
    void set_display_opened(std::function<void()> opened) { display_opened_ = std::move(opened); }
    // Called with the program's exit code as it ends; answers the code to exit with.
    void set_exit_check(std::function<int(int)> check) { exit_check_ = std::move(check); }

    bool display_available() override { return front_end_.display_available(); }
    void open_display() override;
    void close_display() override;
    int64_t calendar_start_us() override { return calendar_start_us_; }
    void time_passed(int64_t now_us) override;
    void take_input(int64_t now_us, BackendInput& input) override;
    int64_t idle(int64_t now_us, int64_t until_us) override;
    void speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) override;
    [[noreturn]] void exit_program(int code) override;

  private:
    // What the front end tells of its events.
    bool type(PcKey key) override;
    void close() override;
    void hurry(bool held) override;
    void keyboard_lost() override;

    // The emulated moment of something that comes now: not before the present emulated time.
    int64_t arrival_us() const;
    void forgive_lag(int64_t now_us);
    // Whether the game, ahead_us ahead of real time, draws on unwaited: a picture is due, and the
    // lead is under a frame.
    bool draws_ahead(int64_t ahead_us) const;
    // Events when due (or now), key repeats, sound, and the picture when a frame is due (or now).
    void serve(bool at_once);
    // Sleeps up to timeout_us, waking early for events.
    void wait(int64_t timeout_us);
    // How long the front end can be left alone from now, at most limit_us.
    int64_t idle_allowance_us(int64_t limit_us) const;
    // The viewer's course at emulated moment now_us, idling to until_us, carried out as far as
    // the pace and the front end's status go; a start again is thrown.
    ReplayViewer::Course viewer_course(int64_t now_us, int64_t until_us);
    // The pace of a replay while Tab is not held: the viewer's.
    void keep_viewer_pace();
    // The speaker silenced in the front end, as a jump or a start again begins.
    void silence();

    FrontEnd& front_end_;
    int64_t calendar_start_us_;
    int64_t emulated_us_ = 0;
    RealTimePace pace_;
    int64_t last_pump_us_ = 0;
    int64_t last_present_us_ = 0;
    bool closing_ = false;  // a close has come: no more sleeping
    LiveInput input_;
    ScheduledInput replay_input_;  // the recording, for a start again
    ReplayViewer viewer_;
    uint32_t shown_status_version_ = 0;
    bool hurried_ = false;  // Tab held in a replay
    std::function<void()> replay_restarted_;
    std::function<void()> replay_left_;
    std::function<void()> display_opened_;
    std::function<int(int)> exit_check_;
};
