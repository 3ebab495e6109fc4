// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/fast_moves.h"

#include <unordered_map>

#include "mechanics/placement.h"
#include "state/pit.h"

namespace bot {

namespace {

struct Slide {
    int mx;
    int my;
};
constexpr Slide SLIDES[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// A shape (the offsets of its cubes from the first, in order) and a turn: 4 bits a coordinate.
uint64_t shape_key(const BlockCells& block, Move move) {
    uint64_t key = static_cast<uint64_t>(move);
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
}

int16_t FastMoves::cell_fit(int x, int y, int layer) {
    const int ix = x - LOW;
    const int iy = y - LOW;
    const int il = layer - LOW;
    if (ix < 0 || iy < 0 || il < 0 || ix >= SPAN_XY || iy >= SPAN_XY || il >= SPAN_LAYER) {
        return trial_.cube_fit(x, y, layer);
    }
    int8_t& known = fits_[(ix * SPAN_XY + iy) * SPAN_LAYER + il];
    if (known < 0) {
        known = static_cast<int8_t>(trial_.cube_fit(x, y, layer));
    }
    return known;
}

int16_t FastMoves::block_fit(const BlockCells& block, int dx, int dy, int dz) {
    int16_t result = mechanics::FIT_FREE;
    for (int i = 0; i < block.count; ++i) {
        const auto& c = block.cells[i];
        result = std::max(result, cell_fit(c[0] + dx, c[1] + dy, c[2] + dz));
    }
    return result;
}

// As the game's sweep check: the marks in the grid, in the layers in play, on frozen cubes.
bool FastMoves::sweep_hits_frozen(const std::array<int8_t, 3>& first, const TurnGeometry& turn,
                                  int k) const {
    for (int i = 0; i < turn.swept_count[k]; ++i) {
        const int x = turn.swept[k][i][0] + first[0];
        const int y = turn.swept[k][i][1] + first[1];
        const int layer = turn.swept[k][i][2] + first[2];
        const mechanics::PitCell cell{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                      static_cast<int16_t>(layer)};
        if (mechanics::cell_in_grid(cell) && layer < pit_.depth &&
            (pit_.layers[layer] >> (x * state::PIT_SIZE + y) & 1) != 0) {
            return true;
        }
    }
    return false;
}

bool FastMoves::try_move(const BlockCells& from, Move move, BlockCells& to) {
    const int index = static_cast<int>(move);
    to = from;
    if (move == Move::drop) {
        int fallen = 0;
        while (fallen <= state::PIT_LAYERS &&
               block_fit(from, 0, 0, fallen + 1) != mechanics::FIT_BLOCKED) {
            ++fallen;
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
    const uint64_t key = shape_key(from, move);
    auto found = turn_geometries().find(key);
    if (found == turn_geometries().end()) {
        found = turn_geometries().emplace(key, trial_.turn_geometry(from, move)).first;
    }
    const TurnGeometry& turn = found->second;
    const auto& first = from.cells[0];
    for (int k = 0; k < from.count; ++k) {
        if (block_fit(moved(turn.tested[k], first), 0, 0, 0) != mechanics::FIT_FREE ||
            sweep_hits_frozen(first, turn, k)) {
            continue;
        }
        to = moved(turn.turned[k], first);
        return true;
    }
    return false;
}

}  // namespace bot
