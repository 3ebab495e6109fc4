// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/fast_moves.h"

#include <algorithm>
#include <unordered_map>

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

// Turn geometry depends on the shape alone, so it is kept for the whole run.
std::unordered_map<uint64_t, TurnGeometry>& turn_geometries() {
    static std::unordered_map<uint64_t, TurnGeometry> known;
    return known;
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

FastMoves::FastMoves(MoveTrial& trial, const PitCells& pit) : trial_(trial), pit_(pit) {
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
bool FastMoves::sweep_hits_frozen(const std::array<int8_t, 3>& first, const TurnGeometry& turn,
                                  int k) const {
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

const TurnGeometry& FastMoves::turn_of(const BlockCells& block, Move move) {
    if (!(block == shape_of_)) {
        shape_of_ = block;
        shape_bits_ = shape_bits(block);
    }
    const uint64_t key = shape_bits_ << 4 | static_cast<uint64_t>(move);
    RecentTurn& recent = recent_turns_[(key ^ key >> 17 ^ key >> 34) % RECENT_TURNS];
    if (recent.turn != nullptr && recent.key == key) {
        return *recent.turn;
    }
    auto found = turn_geometries().find(key);
    if (found == turn_geometries().end()) {
        found = turn_geometries().emplace(key, trial_.turn_geometry(block, move)).first;
    }
    recent = RecentTurn{key, &found->second};  // an element of the map stays where it is
    return found->second;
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
        if (!free_at(from, s.mx, s.my) ||
            (s.mx != 0 && s.my != 0 && !(free_at(from, s.mx, 0) && free_at(from, 0, s.my)))) {
            return false;
        }
        for (int i = 0; i < to.count; ++i) {
            to.cells[i][0] = static_cast<int8_t>(to.cells[i][0] + s.mx);
            to.cells[i][1] = static_cast<int8_t>(to.cells[i][1] + s.my);
        }
        return true;
    }
    const TurnGeometry& turn = turn_of(from, move);
    const auto& first = from.cells[0];
    for (int k = 0; k < from.count; ++k) {
        if (!block_free(turn.tested[k], first[0], first[1], first[2]) ||
            sweep_hits_frozen(first, turn, k)) {
            continue;
        }
        to = moved(turn.turned[k], first);
        return true;
    }
    return false;
}

}  // namespace bot
