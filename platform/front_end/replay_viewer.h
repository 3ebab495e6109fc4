// SPDX-License-Identifier: GPL-2.0-or-later
// The controls of a replay being watched in the window or the page: pause, one frame ahead or
// back, slower and faster, jumps ahead and back, and a pause at a given moment.
//
// The viewer decides only on emulated moments; the live backend carries its decisions out. At
// each moment the program reaches it asks the viewer's course: keep pace with real time (at the
// viewer's pace), run on without sleeping or showing anything (a jump under way), hold (paused:
// nothing runs, the picture stays), or start the replay again (the moment asked for is behind
// the program, which runs only forwards). A jump ends at the first moment the program reaches at
// or after its target, or in an idle that covers it, just where a vorka-script snapshot of that
// moment is taken; so the picture there is the snapshot's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/front_end/real_time_pace.h"

enum class ViewerCommand {
    play_or_pause,
    frame_ahead,
    frame_back,
    ahead,  // a few seconds
    back,
    far_ahead,  // a minute
    far_back,
    slower,
    faster,
    to_start,
};

class ReplayViewer {
  public:
    // One refresh of the PC's screen in the game's mode (70 Hz).
    static constexpr int64_t FRAME_US = 14286;
    static constexpr int64_t JUMP_US = 5000000;
    static constexpr int64_t FAR_JUMP_US = 60000000;
    static constexpr Pace PACES[] = {{1, 2}, {1, 1}, {2, 1}, {4, 1}, {8, 1}};
    static constexpr int NORMAL_PACE = 1;  // the index of 1 for 1 in PACES

    enum class Course {
        keep_pace,  // play at pace(), from resumed_from() when that has a value
        run_on,     // a jump under way: no sleeping, no picture, no sound
        hold,       // paused: wait for a command, showing the picture
        restart,    // start the replay again; it then runs on to the moment asked for
    };

    // A command of the person watching, while the program stands at emulated moment now_us
    // (where a playing replay is; a paused or jumping one knows its own moment).
    void give(ViewerCommand command, int64_t now_us);
    // Runs on to at_us and pauses there.
    void pause_at(int64_t at_us);

    // The program has reached now_us and idles to until_us (a moment: until_us == now_us).
    Course course(int64_t now_us, int64_t until_us);
    // The moment from which a replay that resumes keeps pace again, once: after a pause or a
    // jump, emulated time goes on from there without making up the time that passed meanwhile.
    std::optional<int64_t> take_resumed_from();
    // The replay has been started again (after Course::restart).
    void restarted();
    // The program has ended at at_us, its last picture held: a command counts from there, and
    // only one that goes back means anything.
    void ended(int64_t at_us);

    Pace pace() const { return PACES[pace_index_]; }
    // A jump under way: the program runs on to its moment.
    bool going() const { return target_us_.has_value(); }
    bool paused() const { return paused_; }
    // What a title or a line beside the picture says of the viewer: its pace, or that it is
    // paused, at which moment.
    std::string status_text() const;
    // Grows whenever the status text may have changed.
    uint32_t status_version() const { return status_version_; }

  private:
    // The moment the viewer stands at: where a jump goes, else the pause, else the program.
    int64_t position_us(int64_t now_us) const;
    void go_to(int64_t at_us);

    int pace_index_ = NORMAL_PACE;
    bool paused_ = false;
    int64_t reached_us_ = 0;  // the latest moment the program has reached
    int64_t held_us_ = 0;     // where a pause holds
    std::optional<int64_t> target_us_;
    std::optional<int64_t> ended_us_;
    bool restart_ = false;
    std::optional<int64_t> resumed_from_us_;
    uint32_t status_version_ = 0;
};
