// SPDX-License-Identifier: GPL-2.0-or-later
// The replay viewer on the live backend with the whole game: the demo opened paused at a moment,
// then jumped ahead, back (the replay started again), a frame ahead and back, a minute ahead,
// played to its end and a frame back from there (started again from the score file it began
// with). At each pause the visual page must be vorka-script's snapshot of the demo at the same
// moment, and played on from there the demo ends in its recorded state.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/front_end/live_backend.h"
#include "platform/front_end/replay_setup.h"
#include "platform/front_end/run_program.h"
#include "platform/screen_pages.h"
#include "recording/recording_start.h"
#include "scores/score_file.h"
#include "shell/main_loop.h"
#include "support/kit_fixture.h"
#include "support/script_tool.h"
#include "support/temp_folder.h"

namespace {

constexpr int64_t SECOND = 1000000;
constexpr int64_t FRAME = ReplayViewer::FRAME_US;
constexpr int64_t DEMO_END_US = 166878616;  // the demo ends (its expect line's time)

// The program's end, which the front end makes by throwing.
struct Ended {
    int code;
};

// A front end whose real time passes only while the live backend waits, and whose person types
// the next of its keys each time the viewer says it is paused, Space (play on) after the last; it
// keeps the visual page of every pause.
class WatchingFrontEnd : public FrontEnd {
  public:
    std::deque<PcKey> keys;
    std::vector<std::string> pauses;
    std::vector<std::vector<uint8_t>> pictures;
    int ends = 0;

    int64_t real_us() const override { return now_us_; }
    int64_t ahead_slack_us() const override { return 1000; }
    bool display_available() override { return true; }
    void open_display() override {}
    void close_display(bool) override {}
    bool needs_present() const override { return false; }
    void present() override {}
    int64_t frame_us() const override { return 16667; }
    void serve_input(LiveEvents& live, int64_t, bool) override { deliver(live); }
    bool wait(LiveEvents& live, int64_t timeout_us) override {
        now_us_ += timeout_us;
        return deliver(live);
    }
    std::optional<int64_t> next_service_us(int64_t) const override { return std::nullopt; }
    void speaker_port_written(uint16_t, uint8_t, int64_t, int64_t) override {}
    void advance_sound(int64_t, int64_t) override {}
    void show_replay_status(const std::string& status) override {
        if (status.starts_with("paused at ")) {
            pauses.push_back(status);
            const PagePixels& page = page_pixels(visual_page());
            pictures.emplace_back(&page[0][0], &page[0][0] + sizeof page);
            typed_ = keys.empty() ? KEY_SPACE : keys.front();
            if (!keys.empty()) {
                keys.pop_front();
            }
        }
    }
    // The first end of the replay is held, and a frame back starts it again.
    bool hold_ended_replay() override {
        ++ends;
        typed_ = PcKey{',', 0x33};
        return ends == 1;
    }
    [[noreturn]] void end(int code) override { throw Ended{code}; }

  private:
    bool deliver(LiveEvents& live) {
        if (!typed_) {
            return false;
        }
        const PcKey key = *typed_;
        typed_.reset();
        live.type(key);
        return true;
    }

    int64_t now_us_ = 0;
    std::optional<PcKey> typed_;
};

// The demo started from a table whose lowest score is just below the demo's: its score takes the
// last place, and a second run of it from the table it left would not qualify.
std::string demo_on_a_close_table(std::string demo) {
    scores::ScoreTable table{};
    for (int place = 0; place < scores::SCORE_ENTRIES; ++place) {
        table[place] = scores::default_score_entry(place);
        table[place].score = place < scores::SCORE_ENTRIES - 1 ? 900000000 - place : 319079;
    }
    std::string line = "scores ";
    for (const uint8_t byte : scores::score_table_bytes(table)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        line += hex;
    }
    const size_t at = demo.find("scores none");
    return at == std::string::npos ? std::string() : demo.replace(at, 11, line);
}

// The recording with a snapshot "at-US.png" at each of the moments (in order): the wait that
// passes one is cut there.
std::string with_snapshots(const std::string& recording, const std::vector<int64_t>& moments) {
    std::string script;
    int64_t now = 0;
    size_t next = 0;
    size_t start = 0;
    while (start < recording.size()) {
        const size_t end = recording.find('\n', start);
        const std::string line = recording.substr(start, end - start);
        start = end == std::string::npos ? recording.size() : end + 1;
        long long seconds = 0;
        long long micros = 0;
        if (std::sscanf(line.c_str(), "wait %lld.%6lld", &seconds, &micros) != 2) {
            script += line + "\n";
            continue;
        }
        int64_t left = seconds * SECOND + micros;
        for (; next < moments.size() && now + left >= moments[next]; ++next) {
            const int64_t step = moments[next] - now;
            char cut[96];
            std::snprintf(cut, sizeof cut, "wait %lld.%06lld\nsnap at-%lld.png\n",
                          static_cast<long long>(step / SECOND),
                          static_cast<long long>(step % SECOND),
                          static_cast<long long>(moments[next]));
            script += cut;
            now += step;
            left -= step;
        }
        char rest[48];
        std::snprintf(rest, sizeof rest, "wait %lld.%06lld\n",
                      static_cast<long long>(left / SECOND), static_cast<long long>(left % SECOND));
        script += rest;
        now += left;
    }
    return script;
}

class ReplayViewerGame : public KitTest {};

TEST_F(ReplayViewerGame, EachPauseShowsVorkaScriptsSnapshotOfItsMoment) {
    const TempFolder folder;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const std::string demo =
        demo_on_a_close_table(read_file(VORKA_SOURCE_DIR "/packaging/demo.vorka"));
    ASSERT_FALSE(demo.empty());

    // As a block sinks, so that a frame changes the picture.
    const int64_t pause = 20742872;
    const struct {
        PcKey key;  // typed at the pause before
        int64_t at_us;
        const char* status;
    } steps[] = {
        {{}, pause, "paused at 0:20.74"},
        {KEY_RIGHT, pause + 5 * SECOND, "paused at 0:25.74"},
        {KEY_LEFT, pause, "paused at 0:20.74"},
        {PcKey{'.', 0x34}, pause + FRAME, "paused at 0:20.75"},
        {PcKey{',', 0x33}, pause, "paused at 0:20.74"},
        {KEY_PAGE_DOWN, pause + 60 * SECOND, "paused at 1:20.74"},
        // Played on to the end, then a frame back from there (typed at the end).
        {KEY_SPACE, DEMO_END_US - FRAME, "paused at 2:46.86"},
    };

    WatchingFrontEnd front_end;
    for (size_t i = 1; i + 1 < std::size(steps); ++i) {
        front_end.keys.push_back(steps[i].key);
    }
    LiveBackend live(front_end, 0);
    const ReplayFiles files{
        {}, [](const RecordedStart& start) { return write_recorded_scores(start, "."); }, {}};
    ASSERT_EQ(set_up_replay(live, demo, "the demo", files), 0);
    live.pause_replay_at(pause);
    int code = -1;
    try {
        run_program(live, shell::vorka_main, shell::reset_game_state);
    } catch (const Ended& ended) {
        code = ended.code;
    }
    install_backend(&headless);
    EXPECT_EQ(code, 1);  // the game's own way out, in the recorded state
    EXPECT_EQ(front_end.ends, 2);

    const std::vector<int64_t> moments = {pause, pause + FRAME, pause + 5 * SECOND,
                                          pause + 60 * SECOND, DEMO_END_US - FRAME};
    const ToolRun run = run_tool(with_snapshots(demo, moments));
    ASSERT_EQ(run.exit_code, 1) << run.output;
    ASSERT_EQ(front_end.pauses.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].status);
        EXPECT_EQ(front_end.pauses[i], steps[i].status);
        const std::vector<uint8_t> snapshot =
            read_snapshot("at-" + std::to_string(steps[i].at_us) + ".png");
        ASSERT_EQ(snapshot.size(), front_end.pictures[i].size());
        EXPECT_TRUE(snapshot == front_end.pictures[i]);
    }
    // The moments look different, so that a pause at a wrong one would show.
    EXPECT_NE(front_end.pictures[0], front_end.pictures[1]);
    EXPECT_NE(front_end.pictures[0], front_end.pictures[3]);
}

}  // namespace
