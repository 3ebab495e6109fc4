// SPDX-License-Identifier: GPL-2.0-or-later
// The replay viewer's jump ahead: the demo played on the live backend from its start to a pause
// near its end, without sleeping or showing anything, against the same demo played headless as
// vorka-script plays it. The counter "pace" is emulated seconds for every real second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/front_end/live_backend.h"
#include "platform/front_end/replay_setup.h"
#include "platform/front_end/run_program.h"
#include "platform/headless/headless_backend.h"
#include "platform/kit_reset.h"
#include "recording/recording_start.h"
#include "recording/replay_plan.h"
#include "recording/script_parser.h"
#include "shell/main_loop.h"

namespace {

constexpr int64_t PAUSE_US = 166000000;  // the demo's last key comes at 166.9 s

// A fresh folder with the image library, the current one while it lives: what the game reads
// and writes stays there.
class DemoFolder {
  public:
    DemoFolder() : previous_(std::filesystem::current_path()) {
        std::string name = (std::filesystem::temp_directory_path() / "vorka-bench-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr) {
            path_ = name;
            std::filesystem::copy_file(VORKA_IMAGE_FILE, path_ / "vorka.img");
            std::filesystem::current_path(path_);
        }
    }
    ~DemoFolder() {
        std::filesystem::current_path(previous_);
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

std::string demo_text() {
    std::ifstream file(VORKA_SOURCE_DIR "/packaging/demo.vorka");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Paused {};

// Nothing to show, nothing to wait for: the jump ends the run when the viewer pauses.
class JumpingFrontEnd : public FrontEnd {
  public:
    int64_t real_us() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int64_t ahead_slack_us() const override { return 1000; }
    bool display_available() override { return true; }
    void open_display() override {}
    void close_display(bool) override {}
    bool needs_present() const override { return false; }
    void present() override {}
    int64_t frame_us() const override { return 16667; }
    void serve_input(LiveEvents&, int64_t, bool) override {}
    bool wait(LiveEvents&, int64_t) override { return false; }
    std::optional<int64_t> next_service_us(int64_t) const override { return std::nullopt; }
    void speaker_port_written(uint16_t, uint8_t, int64_t, int64_t) override {}
    void advance_sound(int64_t, int64_t) override {}
    void show_replay_status(const std::string& status) override {
        if (status.starts_with("paused")) {
            throw Paused{};
        }
    }
    bool hold_ended_replay() override { return false; }
    [[noreturn]] void end(int) override { throw Paused{}; }
};

void BM_ViewerJumpThroughTheDemo(benchmark::State& state) {
    const std::string demo = demo_text();
    const DemoFolder folder;
    const ReplayFiles files{
        {}, [](const RecordedStart& start) { return write_recorded_scores(start, "."); }, {}};
    for (auto _ : state) {
        JumpingFrontEnd front_end;
        LiveBackend live(front_end, 0);
        kit_reset();
        shell::reset_game_state();
        if (set_up_replay(live, demo, "the demo", files) != 0) {
            state.SkipWithError("the demo cannot be replayed");
            break;
        }
        live.pause_replay_at(PAUSE_US);
        try {
            run_program(live, shell::vorka_main, shell::reset_game_state);
        } catch (const Paused&) {
        }
    }
    install_backend(nullptr);
    state.counters["pace"] = benchmark::Counter(static_cast<double>(PAUSE_US) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ViewerJumpThroughTheDemo)->Unit(benchmark::kMillisecond);

// The same stretch of the demo on the headless backend, as vorka-script plays it.
void BM_HeadlessThroughTheDemo(benchmark::State& state) {
    const ParsedScript script = parse_script(demo_text());
    const DemoFolder folder;
    for (auto _ : state) {
        std::filesystem::remove("vorka.dat");
        HeadlessBackend headless;
        install_backend(&headless);
        kit_reset();
        shell::reset_game_state();
        ReplayPlan plan = plan_replay(script, headless.calendar_start_us());
        headless.set_calendar_start_us(plan.calendar_start_us);
        headless.scheduled_input() = std::move(plan.input);
        headless.set_stop_when_events_done(false);
        headless.schedule(PAUSE_US, [] { throw Paused{}; });
        try {
            shell::vorka_main();
        } catch (const Paused&) {
        } catch (const ProgramExit&) {
        }
    }
    install_backend(nullptr);
    state.counters["pace"] = benchmark::Counter(static_cast<double>(PAUSE_US) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessThroughTheDemo)->Unit(benchmark::kMillisecond);

}  // namespace
