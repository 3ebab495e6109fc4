// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/script/state_json.h"

#include <cstdio>

#include "mechanics/scoring.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/pit.h"
#include "state/settings.h"

namespace {

// The value goes in as it is, so the caller must pass finished JSON, such as a number or a
// bracketed list. While out holds only the opening brace its size is 1 and no comma is written;
// each later field puts the comma before itself, so none trails at the end.
void add_field(std::string& out, const char* name, const std::string& value) {
    out += out.size() > 1 ? ",\n  \"" : "\n  \"";
    out += name;
    out += "\": ";
    out += value;
}

std::string number(double value) {
    char text[64];
    // Six significant digits without trailing zeros: 3.0 prints as 3 and 2.5 as 2.5.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A JSON list with one string per layer, layer 0 first. Within a string x runs fastest, so the
// cell at x, y is character y * PIT_SIZE + x.
std::string pit_rows() {
    std::string rows = "[";
    for (int layer = 0; layer < state::PIT_LAYERS; ++layer) {
        std::string row;
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            for (int x = 0; x < state::PIT_SIZE; ++x) {
                const int16_t cell = state::pit_grid[x][y][layer];
                // A cell holding none of the three known values shows as '?' instead of passing
                // for an empty one.
                row += cell == state::CELL_FROZEN   ? '#'
                       : cell == state::CELL_ACTIVE ? '@'
                       : cell == state::CELL_EMPTY  ? '.'
                                                    : '?';
            }
        }
        // The separator goes before every row but the first, which keeps the list valid JSON.
        rows += (layer == 0 ? "\"" : ", \"") + row + "\"";
    }
    return rows + "]";
}

}  // namespace

// The fields appear in the order of the calls below. Everything but the time and the sweeps is
// read from the game's globals as they are at the call, so it must be made at the very moment to
// be recorded.
std::string game_state_json(double time_seconds, int sweeps) {
    using namespace mechanics;
    using namespace state;
    std::string out = "{";
    add_field(out, "score", std::to_string(score));
    add_field(out, "cubes_used", std::to_string(cubes_used));
    add_field(out, "blocks_used", std::to_string(blocks_used));
    add_field(out, "fall_interval", std::to_string(fall_interval));
    add_field(out, "start_interval", std::to_string(start_interval));
    add_field(out, "skill_level", std::to_string(skill_level));
    add_field(out, "pit_depth", std::to_string(pit_depth));
    add_field(out, "quick_moves", std::to_string(quick_moves));
    add_field(out, "block_set", std::to_string(block_set));
    add_field(out, "sound_on", std::to_string(sound_on));
    add_field(out, "block_type", std::to_string(block_type));
    add_field(
        out, "block_pos",
        "[" + number(block_pos.x) + ", " + number(block_pos.y) + ", " + number(block_pos.z) + "]");
    // One number per layer, in the same order as the rows of the pit field, so the two can be read
    // side by side.
    std::string fill = "[";
    for (int layer = 0; layer < PIT_LAYERS; ++layer) {
        fill += (layer == 0 ? "" : ", ") + std::to_string(layer_fill[layer]);
    }
    add_field(out, "layer_fill", fill + "]");
    add_field(out, "pit", pit_rows());
    add_field(out, "sweeps", std::to_string(sweeps));
    char time_text[32];
    // Six fixed decimals keep whole microseconds, which number() would lose in a long run:
    // 1234.567891 would come out of it as 1234.57.
    std::snprintf(time_text, sizeof time_text, "%.6f", time_seconds);
    add_field(out, "time", time_text);
    return out + "\n}\n";
}
