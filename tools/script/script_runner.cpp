#include "tools/script/script_runner.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard_ring.h"
#include "platform/kit_reset.h"
#include "platform/screen_pages.h"
#include "shell/main_loop.h"
#include "tools/script/png_snapshot.h"
#include "tools/script/state_json.h"

namespace {

// A line that could not be carried out when its moment came.
struct LineFailure {
    int line;
    std::string why;
};

bool write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

void schedule_lines(const ParsedScript& script, HeadlessBackend& headless) {
    int64_t moment_us = 0;
    for (size_t i = 0; i < script.lines.size(); ++i) {
        const ScriptLine& line = script.lines[i];
        const int number = script.line_numbers[i];
        switch (line.kind) {
            case ScriptLine::Kind::clock:
                headless.set_calendar_start(line.value);
                break;
            case ScriptLine::Kind::key:
                headless.schedule(moment_us, [keys = line.keys] {
                    for (const ScriptKey& key : keys) {
                        keyboard_ring_push(key.character, key.scan);
                    }
                });
                break;
            case ScriptLine::Kind::wait:
                moment_us += line.value;
                break;
            case ScriptLine::Kind::snap:
                headless.schedule(moment_us, [path = line.path, number] {
                    if (!write_page_png(visual_page(), path)) {
                        throw LineFailure{number, "cannot write " + path};
                    }
                });
                break;
            case ScriptLine::Kind::state:
                headless.schedule(moment_us, [&headless, path = line.path, number] {
                    const double seconds = static_cast<double>(headless.now_us()) / 1e6;
                    if (!write_text_file(path, game_state_json(seconds, headless.sweeps()))) {
                        throw LineFailure{number, "cannot write " + path};
                    }
                });
                break;
        }
    }
    // The script lasts until its last wait has run out.
    headless.schedule(moment_us, [] {});
}

}  // namespace

int run_script(const ParsedScript& script) {
    HeadlessBackend headless;
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
    schedule_lines(script, headless);
    try {
        shell::vorka_main();
    } catch (const ProgramExit& exit) {
        return exit.code;
    } catch (const LineFailure& failure) {
        std::fprintf(stderr, "vorka-script: line %d: %s\n", failure.line, failure.why.c_str());
        return 2;
    }
}
