// SPDX-License-Identifier: GPL-2.0-or-later
// The guarantees a game keeps after every step, checked against the game's globals by the soak's
// players; a broken one is thrown as Broken.
#pragma once

#include <cstdint>
#include <string>

// A guarantee broken: ends the game at once.
struct Broken {
    std::string what;
};

class GameGuarantees {
  public:
    enum class BlockState { in_pit, refused_entry };

    // The block is inside the pit and off frozen cubes, layer_fill matches a recount, no full
    // layer stays, the score never falls, cubes_used matches the landed blocks and page 1 never
    // shows the falling block.
    void check(BlockState block);

    // The late game's guarantees too, from the first check of a game on: the speed level is the
    // starting one until cubes_used crosses its hundreds and rises by one at each; each landed
    // block scores its points, by its cubes, the level, the skill, the layer it was dropped
    // from and the block set, with the bonus of the layers its landing cleared; the sweep
    // sounds once for every layer cleared (with sound on); the score never wraps. `sweeps` is
    // the backend's count of sounded sweeps.
    void check_late_game(int sweeps);

    // Clears of 1 to 5 layers seen by check_late_game.
    const int64_t* clears_of_size() const { return clears_; }

  private:
    int32_t last_score_ = 0;
    int16_t blocks_seen_ = 0;
    int16_t expected_cubes_ = 0;
    int16_t falling_cubes_ = 0;

    bool late_started_ = false;
    int start_level_ = 0;
    int level_ = 0;
    int drop_layer_ = 0;
    int frozen_ = 0;
    int sweeps_ = 0;
    int16_t late_blocks_ = 0;
    int16_t late_cubes_ = 0;
    int64_t late_score_ = 0;
    int64_t clears_[6] = {};
};
