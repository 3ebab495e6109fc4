// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/front_end/live_backend.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/front_end/replay_restart.h"
#include "platform/front_end/replay_viewer_keys.h"
#include "platform/session_recorder.h"
#include "platform/speaker_ports.h"

namespace {

// A replay's last picture held: the front end is looked at again at least this often.
constexpr int64_t HELD_WAIT_US = 1000000;
// A paused replay: likewise.
constexpr int64_t PAUSED_WAIT_US = 100000;

}  // namespace

LiveBackend::LiveBackend(FrontEnd& front_end, int64_t calendar_start_us)
    : front_end_(front_end), calendar_start_us_(calendar_start_us) {}

void LiveBackend::replay(ScheduledInput input, int64_t calendar_start_us) {
    // Copied before the move below leaves input spent; restart_replay() hands this copy out again.
    replay_input_ = input;
    input_.replay(std::move(input));
    calendar_start_us_ = calendar_start_us;
}

void LiveBackend::restart_replay() {
    input_ = LiveInput();
    input_.replay(replay_input_);
    emulated_us_ = 0;
    // The viewer keeps its target through this, so the program run anew goes on to it unslept.
    // pace_ needs no new anchor here: arriving at the target, or playing on after a pause there,
    // sets one in viewer_course().
    viewer_.restarted();
    if (replay_restarted_) {
        replay_restarted_();
    }
}

ReplayViewer::Course LiveBackend::viewer_course(int64_t now_us, int64_t until_us) {
    if (!input_.replaying()) {
        return ReplayViewer::Course::keep_pace;
    }
    const ReplayViewer::Course course = viewer_.course(now_us, until_us);
    if (course == ReplayViewer::Course::restart) {
        silence();
        throw ReplayRestart{};
    }
    // Read after course(), which leaves a moment here when a jump arrives. Without the new anchor,
    // a pause of 60 s would pass for a lag of about 60 s, and forgive_lag() would note it as a
    // stall.
    if (const auto from = viewer_.take_resumed_from()) {
        pace_.restart_at(*from, front_end_.real_us());
    }
    if (viewer_.status_version() != shown_status_version_) {
        shown_status_version_ = viewer_.status_version();
        front_end_.show_replay_status(viewer_.status_text());
    }
    return course;
}

void LiveBackend::keep_viewer_pace() {
    pace_.set_pace(hurried_ ? HURRIED_PACE : viewer_.pace(), front_end_.real_us());
}

// Goes straight to the front end, past the filter in speaker_port_written(): during a jump that
// filter drops the program's own writes, so a tone sounding as the jump begins would not be ended
// by them.
void LiveBackend::silence() {
    front_end_.speaker_port_written(PORT_SPEAKER_CONTROL, 0, emulated_us_, front_end_.real_us());
}

int64_t LiveBackend::arrival_us() const {
    // With the game drawn ahead to 1016000 while real time stands for 1010000, a key gets 1016000;
    // with the game lagging at 1000000, it gets 1010000.
    return std::max(emulated_us_, pace_.emulated_at(front_end_.real_us()));
}

void LiveBackend::forgive_lag(int64_t now_us) {
    const int64_t forgiven = pace_.forgive_lag(now_us, front_end_.real_us());
    if (forgiven >= STALL_NOTED_US) {
        recording_note("a stall of " + seconds_text(forgiven) + " s of real time forgiven at " +
                       seconds_text(now_us));
    }
}

void LiveBackend::open_display() {
    if (!front_end_.display_available()) {
        return;
    }
    if (display_opened_) {
        const auto opened = std::move(display_opened_);
        // Emptied before the call, so that a later opening finds nothing to run; a moved-from
        // std::function is not sure to be empty by itself.
        display_opened_ = nullptr;
        opened();
    }
    front_end_.open_display();
    serve(true);
}

void LiveBackend::close_display() {
    // A jump past the end of a replay shows the last picture, which the screen then keeps.
    if (viewer_.going() && front_end_.needs_present()) {
        front_end_.present();
    }
    front_end_.close_display(input_.replaying() && !closing_);
}

void LiveBackend::time_passed(int64_t now_us) {
    emulated_us_ = now_us;
    // A jump under way looks at the front end only now and then: it runs as fast as it can.
    if (viewer_.going() && front_end_.real_us() - last_pump_us_ < PUMP_INTERVAL_US &&
        viewer_course(now_us, now_us) == ReplayViewer::Course::run_on) {
        return;
    }
    // A jump that has just arrived comes here too: its target is already cleared, so asking
    // viewer_course() again answers keep_pace or hold, unless serve() has brought a new command.
    for (;;) {
        serve(false);
        // Looked at after serve(), which may have brought the close; the program then runs on
        // unslept until take_input() hands it over.
        if (closing_) {
            return;
        }
        if (front_end_.hidden()) {
            wait(HIDDEN_WAIT_US);  // no one looks: nothing happens until it is back
            continue;
        }
        const ReplayViewer::Course course = viewer_course(now_us, now_us);
        if (course == ReplayViewer::Course::run_on) {
            return;
        }
        if (course == ReplayViewer::Course::hold) {
            wait(idle_allowance_us(PAUSED_WAIT_US));
            continue;
        }
        forgive_lag(now_us);
        const int64_t ahead = pace_.ahead_us(now_us, front_end_.real_us());
        if (ahead <= front_end_.ahead_slack_us() || draws_ahead(ahead)) {
            return;
        }
        // The wait may end early, for an event, a picture or a service due, so the lead is
        // measured anew on each turn.
        wait(idle_allowance_us(ahead));
    }
}

bool LiveBackend::draws_ahead(int64_t ahead_us) const {
    // With a frame of 20000, a lead of 10000 and the last picture 21000 ago, the game draws on.
    // Once serve() has presented, last_present_us_ is fresh, this turns false, and the lead is
    // slept off.
    return ahead_us < front_end_.frame_us() &&
           front_end_.real_us() - last_present_us_ >= front_end_.frame_us();
}

void LiveBackend::take_input(int64_t now_us, BackendInput& input) {
    // Set before serve(), since a key that comes there is stamped from it through arrival_us().
    emulated_us_ = now_us;
    serve(false);
    input_.take(now_us, input);
}

int64_t LiveBackend::idle(int64_t now_us, int64_t until_us) {
    emulated_us_ = now_us;
    for (;;) {
        serve(false);
        // Needs now_us <= until_us, as std::clamp does. For an idle from 1000 to 5000, a key due
        // at 3000 ends it at 3000, one stamped 400 at 1000, and none known at 5000.
        const int64_t ends = std::clamp(input_.next_us().value_or(until_us), now_us, until_us);
        // A key or close that has come ends the idle at once; a scripted one, in its time.
        if ((ends < until_us && input_.arrived()) || closing_) {
            return ends;
        }
        if (front_end_.hidden()) {
            wait(HIDDEN_WAIT_US);
            continue;
        }
        // Given ends and not now_us, so that a jump can arrive within the idle: from 1.0 s to 3.0
        // s with the target at 2.5 s, the pace is anchored at 2.5 s and only the last 0.5 s is
        // slept.
        const ReplayViewer::Course course = viewer_course(now_us, ends);
        if (course == ReplayViewer::Course::run_on) {
            return ends;
        }
        if (course == ReplayViewer::Course::hold) {
            wait(idle_allowance_us(PAUSED_WAIT_US));
            continue;
        }
        const int64_t left = pace_.ahead_us(ends, front_end_.real_us());
        if (left <= 0) {
            return ends;
        }
        wait(idle_allowance_us(left));
    }
}

void LiveBackend::speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) {
    // serve() advances the sound under the same two conditions, so apart from silence() the front
    // end gets neither writes nor sound time while a replay is hurried, slowed or jumping.
    if (pace_.pace().real_time() && !viewer_.going()) {
        front_end_.speaker_port_written(port, value, at_us, front_end_.real_us());
    }
}

void LiveBackend::exit_program(int code) {
    if (exit_check_) {
        // Runs at each ending, so a replay held, started again and ended once more is checked
        // again; replay_left_ waits until the hold is over.
        code = exit_check_(code);
    }
    if (input_.replaying()) {
        viewer_.ended(emulated_us_);  // a jump past the end ends here
    }
    if (input_.replaying() && !closing_ && front_end_.hold_ended_replay()) {
        while (!closing_) {
            serve(true);
            // Only a way back means anything once the replay has ended.
            if (viewer_.course(emulated_us_, emulated_us_) == ReplayViewer::Course::restart) {
                throw ReplayRestart{};
            }
            wait(idle_allowance_us(HELD_WAIT_US));
        }
    }
    if (replay_left_) {
        replay_left_();
    }
    front_end_.end(code);
    std::abort();  // a front end's end never returns
}

bool LiveBackend::type(PcKey key) {
    if (input_.replaying()) {
        if (key.character == CHAR_ESC) {
            close();
        } else if (const auto command = viewer_command_of(key)) {
            // Read before give(), so that the speaker is silenced as a jump begins and not again
            // for each key during it.
            const bool going = viewer_.going();
            viewer_.give(*command, arrival_us());
            keep_viewer_pace();
            if (viewer_.going() && !going) {
                silence();
            }
        }
        // A key without a command counts as taken too, and never reaches input_.
        return true;
    }
    return input_.arrive(arrival_us(), key);
}

void LiveBackend::close() {
    // Only the first close counts: another would overwrite its moment, or, once a pump had taken
    // it, hand the program a second close.
    if (!closing_) {
        closing_ = true;
        input_.close(arrival_us());
    }
}

void LiveBackend::hurry(bool held) {
    if (input_.replaying()) {
        hurried_ = held;
        keep_viewer_pace();
    }
}

void LiveBackend::keyboard_lost() {
    // The release of Tab may not arrive once the keyboard is gone, which would leave the replay
    // hurried.
    hurried_ = false;
    keep_viewer_pace();
}

void LiveBackend::serve(bool at_once) {
    const int64_t real = front_end_.real_us();
    const bool take_events = at_once || real - last_pump_us_ >= PUMP_INTERVAL_US;
    if (take_events) {
        last_pump_us_ = real;
    }
    // May call back into type(), close() or hurry(), so the viewer, the pace and closing_ can
    // differ afterwards; they are read only below.
    front_end_.serve_input(*this, real, take_events);
    if (viewer_.going()) {
        return;  // a jump shows nothing on its way
    }
    if (pace_.pace().real_time()) {
        front_end_.advance_sound(emulated_us_, real);
    }
    if (front_end_.needs_present() &&
        (at_once || real - last_present_us_ >= front_end_.frame_us())) {
        front_end_.present();
        // The clock is read again because present() may wait for the display; counted from real,
        // the next picture would fall due too early.
        last_present_us_ = front_end_.real_us();
    }
}

void LiveBackend::wait(int64_t timeout_us) {
    if (front_end_.wait(*this, timeout_us)) {
        last_pump_us_ = front_end_.real_us();
    }
}

int64_t LiveBackend::idle_allowance_us(int64_t limit_us) const {
    const int64_t real = front_end_.real_us();
    int64_t allowance = limit_us;
    if (front_end_.needs_present()) {
        // With the last picture at 100000, a frame of 20000 and real time 112000, 8000 is left. At
        // 125000 the result is -5000, which the last line turns into 0.
        allowance = std::min(allowance, last_present_us_ + front_end_.frame_us() - real);
    }
    if (const auto next = front_end_.next_service_us(real)) {
        allowance = std::min(allowance, *next - real);
    }
    return std::max<int64_t>(allowance, 0);
}
