// SPDX-License-Identifier: GPL-2.0-or-later
// A parsed script scheduled and run. Any text that parses is planned as the window replays it:
// the waits add up to at most SCRIPT_MAX_US without overflow, every key and close is handed over
// once, in order, at a moment that never goes back. A script of at most a minute of waits is then
// run whole on the headless backend, as vorka-script runs it, in a folder holding the game's
// library: it ends with one of the tool's exit codes, and its files stay in that folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_session.h"
#include "recording/replay_plan.h"
#include "recording/script_parser.h"
#include "tools/script/output_folder.h"
#include "tools/script/script_runner.h"
#include "tools/title/image_library_pack.h"
#include "tools/title/pcx_encode.h"
#include "tools/title/title_picture.h"

namespace {

constexpr int64_t RUN_AT_MOST_US = 60 * 1000000;

void check_plan(const ParsedScript& script) {
    int64_t total_us = 0;
    size_t keys = 0;
    size_t closes = 0;
    for (const ScriptLine& line : script.lines) {
        if (line.kind == ScriptLine::Kind::wait) {
            FUZZ_CHECK(line.value >= 0 && line.value <= SCRIPT_MAX_US - total_us);
            total_us += line.value;
        }
        keys += line.kind == ScriptLine::Kind::key ? line.count : 0;
        closes += line.kind == ScriptLine::Kind::close ? 1 : 0;
    }
    ReplayPlan plan = plan_replay(script, 0);
    std::vector<PcKey> handed;
    size_t closes_handed = 0;
    int64_t last_us = 0;
    while (const auto next_us = plan.input.next_us()) {
        FUZZ_CHECK(*next_us >= last_us && *next_us <= total_us);
        last_us = *next_us;
        BackendInput input;
        plan.input.take(*next_us, input);
        handed.insert(handed.end(), input.keys.begin(), input.keys.end());
        closes_handed += input.close ? 1 : 0;
    }
    FUZZ_CHECK(handed.size() == keys);
    FUZZ_CHECK(closes_handed <= closes && (closes == 0) == (closes_handed == 0));
    FUZZ_CHECK(!plan.input.pending());
    size_t at = 0;
    for (const ScriptLine& line : script.lines) {
        if (line.kind == ScriptLine::Kind::key) {
            for (const PcKey& key : script.keys_of(line)) {
                FUZZ_CHECK(handed[at].character == key.character && handed[at].scan == key.scan);
                ++at;
            }
        }
    }
}

int64_t total_wait_us(const ParsedScript& script) {
    int64_t total_us = 0;
    for (const ScriptLine& line : script.lines) {
        total_us += line.kind == ScriptLine::Kind::wait ? line.value : 0;
    }
    return total_us;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParsedScript script =
        parse_script(std::string(reinterpret_cast<const char*>(data), size));
    if (script.error_line != 0) {
        return 0;
    }
    check_plan(script);
    if (total_wait_us(script) > RUN_AT_MOST_US) {
        return 0;
    }
    fresh_fuzz_kit();  // the work folder
    static const bool library_written = [] {
        const std::vector<uint8_t> library =
            pack_image_library({{"VORKA.PCX", IMAGE_TYPE_PCX,
                                 encode_pcx(render_title_picture(), TITLE_WIDTH, TITLE_HEIGHT)}});
        write_fuzz_file("vorka.img", library.data(), library.size());
        return true;
    }();
    FUZZ_CHECK(library_written);
    const OutputFolder folder(".");
    FUZZ_CHECK(folder.valid());
    const int code = run_script(script, folder);
    FUZZ_CHECK(code >= 0 && code <= 3);
    return 0;
}
