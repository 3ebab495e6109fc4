#include "platform/web/web_session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/scheduled_input.h"
#include "platform/session_recorder.h"
#include "platform/web/browser.h"
#include "platform/web/web_backend.h"
#include "tools/script/script_parser.h"
#include "tools/script/session_check.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* REPLAY_FOLDER = "/replay";

bool enter_replay_folder() {
    std::error_code error;
    const fs::path from = fs::current_path(error);
    fs::create_directories(REPLAY_FOLDER, error);
    for (const char* name : {"vorka.img", "vorka.dat"}) {
        if (fs::exists(from / name, error)) {
            fs::copy_file(from / name, fs::path(REPLAY_FOLDER) / name,
                          fs::copy_options::overwrite_existing, error);
        }
    }
    fs::current_path(REPLAY_FOLDER, error);
    return !error;
}

}  // namespace

void record_session(WebBackend& backend) {
    backend.set_display_opened([] {
        recording_start([](const std::string& line) { browser_record_line(line.c_str()); },
                        game_check_words);
    });
}

int replay_session(WebBackend& backend, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const ParsedScript script = parse_script(text.str());
    if (!file || script.error_line != 0) {
        std::fprintf(stderr, "vorka: the replay cannot be read: line %d: %s\n", script.error_line,
                     script.error.c_str());
        return 2;
    }
    ScheduledInput input;
    int64_t calendar_us = backend.calendar_start_us();
    int64_t moment_us = 0;
    std::string expected;
    for (const ScriptLine& line : script.lines) {
        switch (line.kind) {
            case ScriptLine::Kind::clock:
                calendar_us = line.value;
                break;
            case ScriptLine::Kind::wait:
                moment_us += line.value;
                break;
            case ScriptLine::Kind::key: {
                std::vector<TypedKey> keys;
                for (const ScriptKey& key : line.keys) {
                    keys.push_back(TypedKey{key.character, key.scan});
                }
                input.type_keys(moment_us, std::move(keys));
                break;
            }
            case ScriptLine::Kind::close:
                input.close_at(moment_us);
                break;
            case ScriptLine::Kind::expect:
                expected = line.path;
                break;
            case ScriptLine::Kind::snap:
            case ScriptLine::Kind::state:
                break;  // for vorka-script only
        }
    }
    if (!enter_replay_folder()) {
        std::fputs("vorka: cannot make a folder for the replay\n", stderr);
        return 2;
    }
    backend.replay(std::move(input), calendar_us);
    backend.set_exit_check([expected](int code) {
        if (expected.empty()) {
            return code;
        }
        const std::string found = final_state_words(game_check_words);
        if (found != expected) {
            std::fprintf(stderr,
                         "vorka: the replay ends in another state than recorded\n"
                         "  expected %s\n  found    %s\n",
                         expected.c_str(), found.c_str());
            return 3;
        }
        return code;
    });
    return 0;
}
