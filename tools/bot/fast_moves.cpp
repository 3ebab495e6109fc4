// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/fast_moves.h"

#include <algorithm>

#include "mechanics/placement.h"
#include "state/pit.h"

namespace bot {

namespace {

// A shape (the offsets of its cubes from the first, in order): 4 bits a coordinate, the count
// last. The key of one of its turns adds the move.
uint64_t shape_bits(const BlockCells& block) {
    uint64_t key = 0;
    const auto& first = block.cells[0];
    for (int i = 1; i < block.count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            key = key << 4 | static_cast<uint64_t>((block.cells[i][axis] - first[axis] + 7) & 15);
        }
    }
    return key << 3 | static_cast<uint64_t>(block.count);
}

BlockCells moved(const BlockCells& relative, const std::array<int8_t, 3>& first) {
    BlockCells block = relative;
    for (int i = 0; i < block.count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            block.cells[i][axis] = static_cast<int8_t>(block.cells[i][axis] + first[axis]);
        }
    }
    return block;
}

}  // namespace

// Turn geometry depends on the shape alone, so it is kept for the whole run.
std::unordered_map<uint64_t, FastMoves::KnownTurn>& FastMoves::known_turns() {
    static std::unordered_map<uint64_t, KnownTurn> known;
    return known;
}

FastMoves::FastMoves(MoveTrial& trial, const PitCells& pit)
    : trial_(trial), pit_(pit), top_frozen_layer_(pit.depth) {
    for (int layer = std::min(pit.depth, state::PIT_LAYERS) - 1; layer >= 0; --layer) {
        if (pit.layers[layer] != 0) {
            top_frozen_layer_ = layer;
        }
    }
    fits_.fill(-1);
    rooms_.fill(-1);
}

int16_t FastMoves::ask_cell_fit(int x, int y, int layer, int at) {
    const int16_t fit = trial_.cube_fit(x, y, layer);
    if (at >= 0) {
        fits_[at] = static_cast<int8_t>(fit);
    }
    return fit;
}

int FastMoves::fall_room(int x, int y, int layer) {
    const int at = span_index(x, y, layer);
    if (at >= 0 && rooms_[at] >= 0) {
        return rooms_[at];
    }
    int room = 0;
    while (room < DROP_LIMIT && cell_fit(x, y, layer + room + 1) != mechanics::FIT_BLOCKED) {
        // The room of the cell below, once known, finishes the count.
        const int below = span_index(x, y, layer + room + 1);
        if (below >= 0 && rooms_[below] >= 0) {
            room = std::min(DROP_LIMIT, room + 1 + rooms_[below]);
            break;
        }
        ++room;
    }
    if (at >= 0) {
        rooms_[at] = static_cast<int8_t>(room);
    }
    return room;
}

bool FastMoves::block_free(const BlockCells& block, int dx, int dy, int dz) {
    for (int i = 0; i < block.count; ++i) {
        const auto& c = block.cells[i];
        if (cell_fit(c[0] + dx, c[1] + dy, c[2] + dz) != mechanics::FIT_FREE) {
            return false;
        }
    }
    return true;
}

// As the game's sweep check: the marks in the grid, in the layers in play, on frozen cubes.
bool FastMoves::sweep_hits_frozen(const std::array<int8_t, 3>& first, const KnownTurn& known,
                                  int k) const {
    if (known.deepest_swept[k] + first[2] < top_frozen_layer_) {
        return false;
    }
    const TurnGeometry& turn = known.geometry;
    for (int i = 0; i < turn.swept_count[k]; ++i) {
        const int x = turn.swept[k][i][0] + first[0];
        const int y = turn.swept[k][i][1] + first[1];
        const int layer = turn.swept[k][i][2] + first[2];
        // In the grid and in the layers in play.
        if (x >= 0 && x < state::PIT_SIZE && y >= 0 && y < state::PIT_SIZE && layer >= 0 &&
            layer < state::PIT_LAYERS && layer < pit_.depth &&
            (pit_.layers[layer] >> (x * state::PIT_SIZE + y) & 1) != 0) {
            return true;
        }
    }
    return false;
}

FastMoves::ShapeTurns& FastMoves::shape_turns_slot(uint64_t shape) {
    static constexpr int SLOTS = 1024;
    static std::array<ShapeTurns, SLOTS> slots;
    ShapeTurns& slot = slots[(shape * 0x9e3779b97f4a7c15ull) >> 54];  // the top 10 bits
    if (slot.shape != shape) {
        slot = ShapeTurns{shape, {}};
    }
    return slot;
}

const FastMoves::KnownTurn& FastMoves::turn_of(const BlockCells& block, Move move) {
    if (!(block == shape_of_)) {
        shape_of_ = block;
        const uint64_t bits = shape_bits(block);
        if (bits != shape_bits_) {
            shape_bits_ = bits;
            shape_turns_ = &shape_turns_slot(bits);
        }
    }
    const KnownTurn*& turn = shape_turns_->turns[static_cast<int>(move) - SLIDE_MOVES];
    if (turn != nullptr) {
        return *turn;
    }
    const uint64_t key = shape_bits_ << 4 | static_cast<uint64_t>(move);
    auto found = known_turns().find(key);
    if (found == known_turns().end()) {
        KnownTurn known{trial_.turn_geometry(block, move), {}};
        for (int k = 0; k < known.geometry.count; ++k) {
            known.deepest_swept[k] = -1000;  // no marks: above every layer
            for (int i = 0; i < known.geometry.swept_count[k]; ++i) {
                known.deepest_swept[k] =
                    std::max(known.deepest_swept[k], int{known.geometry.swept[k][i][2]});
            }
        }
        found = known_turns().emplace(key, known).first;
    }
    turn = &found->second;  // an element of the map stays where it is
    return *turn;
}

bool FastMoves::straight_free(const BlockCells& block, int dx, int dy) {
    if (!(block == straights_of_)) {
        straights_of_ = block;
        straights_known_ = 0;
    }
    // The slides' order: right, left, down, up.
    const int slide = dx > 0 ? 0 : dx < 0 ? 1 : dy > 0 ? 2 : 3;
    const auto bit = static_cast<uint8_t>(1 << slide);
    if ((straights_known_ & bit) == 0) {
        straights_known_ |= bit;
        if (free_at(block, dx, dy)) {
            straights_free_ |= bit;
        } else {
            straights_free_ &= static_cast<uint8_t>(~bit);
        }
    }
    return (straights_free_ & bit) != 0;
}

bool FastMoves::try_move(const BlockCells& from, Move move, BlockCells& to) {
    const int index = static_cast<int>(move);
    to = from;
    if (move == Move::drop) {
        // As the game drops: down while no cube's next cell is blocked (the worst of the cubes'
        // tests, blocked ranking above all).
        int fallen = DROP_LIMIT;
        for (int i = 0; i < from.count && fallen > 0; ++i) {
            const auto& c = from.cells[i];
            fallen = std::min(fallen, fall_room(c[0], c[1], c[2]));
        }
        for (int i = 0; i < to.count; ++i) {
            to.cells[i][2] = static_cast<int8_t>(to.cells[i][2] + fallen);
        }
        return true;
    }
    if (index < 8) {
        const Slide s = SLIDES[index];
        // A diagonal needs both straight steps and its own cell free.
        const bool free = s.mx == 0 || s.my == 0
                              ? straight_free(from, s.mx, s.my)
                              : straight_free(from, s.mx, 0) && straight_free(from, 0, s.my) &&
                                    free_at(from, s.mx, s.my);
        if (!free) {
            return false;
        }
        for (int i = 0; i < to.count; ++i) {
            to.cells[i][0] = static_cast<int8_t>(to.cells[i][0] + s.mx);
            to.cells[i][1] = static_cast<int8_t>(to.cells[i][1] + s.my);
        }
        return true;
    }
    const KnownTurn& known = turn_of(from, move);
    const TurnGeometry& turn = known.geometry;
    const auto& first = from.cells[0];
    for (int k = 0; k < from.count; ++k) {
        if (!block_free(turn.tested[k], first[0], first[1], first[2]) ||
            sweep_hits_frozen(first, known, k)) {
            continue;
        }
        to = moved(turn.turned[k], first);
        return true;
    }
    return false;
}

}  // namespace bot
