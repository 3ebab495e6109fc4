// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/script/script_runner.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/kit_reset.h"
#include "platform/screen_pages.h"
#include "platform/session_recorder.h"
#include "recording/replay_plan.h"
#include "recording/session_check.h"
#include "scores/score_file.h"
#include "shell/main_loop.h"
#include "tools/script/png_snapshot.h"
#include "tools/script/state_json.h"

namespace {

// A line that could not be carried out when its moment came.
struct LineFailure {
    // Taken from line_numbers, so it is the place in the script's text and not an index into
    // lines.
    int line;
    std::string why;
};

// The file the command line names (--final-state): the caller's own, not the script's.
bool write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushed before the state is tested, because an error may show only when the buffer is
    // written out. A file that did not open also ends up false here.
    return static_cast<bool>(out.flush());
}

// The observers have no result to return, so a failed write leaves them as an exception, which
// run_script catches around the game's main function.
void write_or_fail(const OutputFolder& folder, const std::string& name, std::string_view bytes,
                   int number) {
    std::string why;
    if (!folder.write_file(name, bytes, why)) {
        throw LineFailure{number, "cannot write " + quoted_word(name) + ": " + why};
    }
}

// Schedules the recording's keys and close on the backend as the window and the page replay them,
// and the snap and state lines at their moments; the words of the script's expect line, if any.
std::string schedule_lines(const ParsedScript& script, HeadlessBackend& headless,
                           const OutputFolder& folder) {
    ReplayPlan plan = plan_replay(script, headless.calendar_start_us());
    // Only the input is moved out of the plan; its calendar start and expected words are still
    // read below.
    headless.scheduled_input() = std::move(plan.input);
    headless.set_calendar_start_us(plan.calendar_start_us);
    // The time since the start at which the next line falls, moved on by wait lines alone. With
    // wait 1.5, snap, wait 2, state, the picture is due at 1500000 and the state at 3500000.
    int64_t moment_us = 0;
    for (size_t i = 0; i < script.lines.size(); ++i) {
        const ScriptLine& line = script.lines[i];
        const int number = script.line_numbers[i];
        switch (line.kind) {
            case ScriptLine::Kind::wait:
                moment_us += line.value;
                break;
            case ScriptLine::Kind::snap:
                // The observer runs later, when this loop is over, so path and number are captured
                // by value; folder is a reference and must outlive the run.
                headless.observe(moment_us,
                                 [&folder, path = script.text_of(line), number](int64_t) {
                                     std::string png;
                                     // The page is asked for inside the observer, so it is the one
                                     // visible at that moment and not the one visible while
                                     // scheduling.
                                     if (!page_png(visual_page(), png)) {
                                         throw LineFailure{number, "cannot make the picture"};
                                     }
                                     write_or_fail(folder, path, png, number);
                                 });
                break;
            case ScriptLine::Kind::state:
                // The time in the JSON is the one the backend passes in, turned from microseconds
                // to seconds.
                headless.observe(moment_us, [&headless, &folder, path = script.text_of(line),
                                             number](int64_t at_us) {
                    const double seconds = static_cast<double>(at_us) / 1e6;
                    write_or_fail(folder, path, game_state_json(seconds, headless.sweeps()),
                                  number);
                });
                break;
            // These add no moment of their own in this loop; plan_replay has been given the whole
            // script.
            case ScriptLine::Kind::clock:
            case ScriptLine::Kind::key:
            case ScriptLine::Kind::close:
            case ScriptLine::Kind::expect:
                break;
        }
    }
    // The script lasts until its last wait has run out.
    headless.observe(moment_us, [](int64_t) {});
    return plan.expected;
}

}  // namespace

// The order matters: the backend is installed and the state reset before anything is scheduled,
// and the score file is redirected before the game's main function runs. The observers hold
// references to headless and folder, so both must last until that function has been left.
int run_script(const ParsedScript& script, const OutputFolder& folder,
               const std::string& final_state_path) {
    HeadlessBackend headless;
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
    const std::string expected = schedule_lines(script, headless, folder);
    warn_of_another_library(script.start, "vorka.img", "vorka-script");
    // A recording that carries its score table plays on a private copy of it.
    PrivateFolder private_folder = make_private_score_folder(script.start);
    if (script.start.scores != RecordedStart::Scores::unknown) {
        // A recording that carries scores is not played without its own folder. Returning here
        // needs no clean-up, as score_file_path has not been changed yet.
        if (private_folder.path.empty()) {
            std::fputs("vorka-script: cannot make a folder for the recorded score file\n", stderr);
            return 2;
        }
        // This path is global, so it is set back after the run.
        scores::score_file_path = private_folder.path + "/" + scores::SCORE_FILE_NAME;
    }
    // Stays 2 unless the program ends through ProgramExit and any final state asked for could be
    // written; a LineFailure therefore gives 2 without setting it.
    int code = 2;
    try {
        shell::vorka_main();
    } catch (const ProgramExit& exit) {
        // The final state is written before the comparison with the expect line, so the file is
        // there to look at even when that comparison gives 3.
        if (!final_state_path.empty() &&
            !write_text_file(
                final_state_path,
                game_state_json(static_cast<double>(headless.now_us()) / 1e6, headless.sweeps()))) {
            std::fprintf(stderr, "vorka-script: cannot write %s\n", final_state_path.c_str());
        } else {
            code = checked_exit_code(exit.code, expected, "vorka-script", script.recorded_by);
        }
    } catch (const LineFailure& failure) {
        std::fprintf(stderr, "vorka-script: line %d: %s\n", failure.line, failure.why.c_str());
    }
    // Placed after the handlers so that a program exit and a failed line both remove the private
    // folder and restore the usual score path.
    if (!private_folder.path.empty()) {
        remove_private_score_folder(private_folder);
        scores::score_file_path = scores::SCORE_FILE_NAME;
    }
    return code;
}
