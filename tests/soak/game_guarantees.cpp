// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/soak/game_guarantees.h"

#include <algorithm>

#include "mechanics/placement.h"
#include "mechanics/scoring.h"
#include "platform/screen_pages.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/pit.h"
#include "state/settings.h"

namespace {

// Colours that only the falling block uses in a game. The whole page is looked at without an
// early stop, which lets the compiler compare many pixels at a time.
bool shows_falling_block(const PagePixels& page) {
    // Both colours are narrowed to the byte size of a pixel. The loop then ORs each comparison
    // into found with no branch, so a hit anywhere leaves found at 1 and later pixels cannot clear
    // it.
    const uint8_t* pixels = &page[0][0];
    const uint8_t fill = static_cast<uint8_t>(state::active_color);
    const uint8_t frame = static_cast<uint8_t>(state::active_frame_color);
    uint8_t found = 0;
    for (size_t i = 0; i < sizeof(PagePixels); ++i) {
        found |= static_cast<uint8_t>((pixels[i] == fill) | (pixels[i] == frame));
    }
    return found != 0;
}

// The bonus of a landing by the layers it cleared, as the game's rules state it.
constexpr int64_t LAYER_BONUS[6] = {0, 300, 800, 1500, 2400, 3600};

// Recounts from the grid itself, down to the floor only, so the landing check does not lean on
// layer_fill or cubes_used.
int frozen_cubes() {
    int count = 0;
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            for (int layer = 0; layer < state::pit_depth; ++layer) {
                count += state::pit_grid[x][y][layer] == state::CELL_FROZEN;
            }
        }
    }
    return count;
}

// Turns the interval into a speed level: interval 10 is level 1, interval 7 is level 4 and
// interval 1 is level 10.
int level_of_fall_interval() {
    return 11 - state::fall_interval;
}

}  // namespace

void GameGuarantees::check(BlockState block) {
    using namespace mechanics;
    using namespace state;
    const int depth = state::pit_depth;
    // A block refused entry was dealt but never written to the grid, so its cells and position are
    // checked only for in_pit. A cube count of zero means that no block is falling.
    if (block == BlockState::in_pit && active_block.cube_count > 0) {
        int active = 0;
        for (int x = 0; x < PIT_SIZE; ++x) {
            for (int y = 0; y < PIT_SIZE; ++y) {
                // Goes through all PIT_LAYERS and not just depth; otherwise an active cell below
                // the floor of a shallower pit would never be seen.
                for (int layer = 0; layer < PIT_LAYERS; ++layer) {
                    if (pit_grid[x][y][layer] == CELL_ACTIVE) {
                        ++active;
                        if (layer >= depth) {
                            throw Broken{"an active cell below the floor"};
                        }
                    }
                }
            }
        }
        if (active != active_block.cube_count) {
            throw Broken{"the active cells are not the falling block's cubes"};
        }
        if (test_block_position() != FIT_FREE) {
            throw Broken{"the falling block is outside the pit or on a frozen cube"};
        }
    }
    for (int layer = 0; layer < depth; ++layer) {
        int frozen = 0;
        for (int x = 0; x < PIT_SIZE; ++x) {
            for (int y = 0; y < PIT_SIZE; ++y) {
                frozen += pit_grid[x][y][layer] == CELL_FROZEN;
            }
        }
        // layer_fill is kept apart from the grid, so the two can drift. The recount also serves
        // the test for a full layer below.
        if (frozen != layer_fill[layer]) {
            throw Broken{"layer_fill differs from a recount in layer " + std::to_string(layer)};
        }
        if (frozen == LAYER_CELLS) {
            throw Broken{"a full layer stayed after the clearing, layer " + std::to_string(layer)};
        }
    }
    if (score < last_score_) {
        throw Broken{"the score fell"};
    }
    last_score_ = score;
    if (blocks_used != blocks_seen_) {
        if (blocks_used != blocks_seen_ + 1) {
            throw Broken{"more than one block landed in one step"};
        }
        // falling_cubes_ still holds the count saved by the previous check, which is the block
        // that has now landed; active_block may already be the next one. With 20 cubes expected
        // and a block of 4 falling at the last check, a landing makes 24 expected.
        expected_cubes_ = static_cast<int16_t>(expected_cubes_ + falling_cubes_);
        blocks_seen_ = blocks_used;
    }
    if (cubes_used != expected_cubes_) {
        throw Broken{"cubes_used differs from the cubes of the landed blocks"};
    }
    // Saved only after the landing has been accounted for. Moved above that step, it would add the
    // new block's cubes in place of the landed one's.
    falling_cubes_ = active_block.cube_count;
    if (shows_falling_block(page_pixels(1))) {
        throw Broken{"page 1 shows the falling block"};
    }
}

void GameGuarantees::check_late_game(int sweeps) {
    using namespace mechanics;
    using namespace state;
    // The first call only takes the baselines, the starting level among them. Landings are judged
    // from the second call on.
    if (!late_started_) {
        late_started_ = true;
        start_level_ = level_of_fall_interval();
        late_score_ = score;
        late_blocks_ = blocks_used;
        late_cubes_ = cubes_used;
    } else if (blocks_used != late_blocks_) {
        // One block landed since the last check (check() refuses more).
        const int cubes = cubes_used - late_cubes_;
        // Cubes that vanished in the landing must make up whole layers. With 40 frozen before, a
        // block of 4 and 19 frozen now, 40 + 4 - 19 = 25, which is one layer of 5 by 5.
        const int landed_layers = frozen_ + cubes - frozen_cubes();
        if (landed_layers < 0 || landed_layers % LAYER_CELLS != 0) {
            throw Broken{
                "the frozen cubes after a landing are not the old ones, the block's and "
                "whole layers fewer"};
        }
        const int layers = landed_layers / LAYER_CELLS;
        clears_[std::min(layers, 5)] += 1;
        // The level and drop layer are those saved at the previous check, before the landing could
        // change them. For 4 cubes, level 3, skill 2, drop layer 6, block set 1 and one layer
        // cleared: 4 * 3 * 2 * 10 * 2 * 10 + 300 = 5100. The first factor is 64 bits wide, so the
        // product is too.
        const int64_t points = int64_t{cubes} * level_ * state::skill_level * (16 - drop_layer_) *
                                   (state::block_set + 1) * 10 +
                               LAYER_BONUS[std::min(layers, 5)];
        if (late_score_ + points != score) {
            throw Broken{"a landing clearing " + std::to_string(layers) + " layers scored " +
                         std::to_string(int64_t{score} - late_score_) + ", not " +
                         std::to_string(points)};
        }
        const int sounded = sweeps - sweeps_;
        if (sounded != (state::sound_on == 1 ? layers : 0)) {
            throw Broken{"a clear of " + std::to_string(layers) + " layers sounded " +
                         std::to_string(sounded) + " sweeps"};
        }
        late_score_ = score;
        late_blocks_ = blocks_used;
        late_cubes_ = cubes_used;
    }
    if (score < 0) {
        throw Broken{"the score wrapped"};
    }
    // The cubes used set the level, capped at 10, but never pull it below the starting one. From
    // level 4, 399 cubes still give 4 and 400 give 5.
    const int level = std::max(start_level_, std::min(10, cubes_used / 100 + 1));
    if (level_of_fall_interval() != level) {
        throw Broken{"speed level " + std::to_string(level_of_fall_interval()) + " at " +
                     std::to_string(cubes_used) + " cubes used, not " + std::to_string(level)};
    }
    // These four are renewed at every call, landing or not, so the next landing is compared with
    // the state just before it. The late_ values move only when a block lands.
    level_ = level_of_fall_interval();
    drop_layer_ = drop_layer;
    frozen_ = frozen_cubes();
    sweeps_ = sweeps;
}
