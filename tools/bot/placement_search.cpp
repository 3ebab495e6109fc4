// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/placement_search.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "tools/bot/fast_moves.h"
#include "tools/bot/key_set.h"

namespace bot {

namespace {

int top_layer(const BlockCells& block) {
    int top = block.cells[0][2];
    for (int i = 1; i < block.count; ++i) {
        top = std::min(top, static_cast<int>(block.cells[i][2]));
    }
    return top;
}

// A block's cells in order, packed 11 bits a cube, the layers counted from its top cube (at layer
// `top`): the same orientation at the same place across the floor but another height drops onto
// the same cells.
uint64_t cells_key(const BlockCells& block, int top) {
    uint64_t key = static_cast<uint64_t>(block.count);
    for (int i = 0; i < block.count; ++i) {
        const auto& c = block.cells[i];
        key = key << 11 |
              static_cast<uint64_t>((c[0] & 7) << 8 | (c[1] & 7) << 5 | ((c[2] - top) & 31));
    }
    return key;
}

uint64_t cells_key(const BlockCells& block) {
    return cells_key(block, top_layer(block));
}

// The keys of a block's eight slides from its own key: a slide adds the same step to every
// cube's x and y fields, which is the key of the slid cells as long as no field leaves 0 to 7.
class SlideKeys {
  public:
    explicit SlideKeys(const BlockCells& block) : block_(block), top_(block.cells[0][2]) {
        min_x_ = max_x_ = block.cells[0][0];
        min_y_ = max_y_ = block.cells[0][1];
        for (int i = 1; i < block.count; ++i) {
            const auto& c = block.cells[i];
            min_x_ = std::min(min_x_, static_cast<int>(c[0]));
            max_x_ = std::max(max_x_, static_cast<int>(c[0]));
            min_y_ = std::min(min_y_, static_cast<int>(c[1]));
            max_y_ = std::max(max_y_, static_cast<int>(c[1]));
            top_ = std::min(top_, static_cast<int>(c[2]));
        }
        key_ = cells_key(block, top_);
        for (int i = 0; i < block.count; ++i) {
            field_ones_ = field_ones_ << 11 | 1;
        }
    }

    uint64_t key_of(const Slide& s) const {
        const bool stays_in_fields =
            min_x_ + std::min(s.mx, 0) >= 0 && max_x_ + std::max(s.mx, 0) <= 7 &&
            min_y_ + std::min(s.my, 0) >= 0 && max_y_ + std::max(s.my, 0) <= 7;
        if (stays_in_fields) {
            return key_ + static_cast<uint64_t>(static_cast<int64_t>(s.mx)) * (field_ones_ << 8) +
                   static_cast<uint64_t>(static_cast<int64_t>(s.my)) * (field_ones_ << 5);
        }
        return cells_key(slid(s), top_);
    }

    BlockCells slid(const Slide& s) const {
        BlockCells over = block_;
        for (int i = 0; i < over.count; ++i) {
            over.cells[i][0] = static_cast<int8_t>(over.cells[i][0] + s.mx);
            over.cells[i][1] = static_cast<int8_t>(over.cells[i][1] + s.my);
        }
        return over;
    }

  private:
    const BlockCells& block_;
    int top_;
    int min_x_, max_x_, min_y_, max_y_;
    uint64_t key_ = 0;
    uint64_t field_ones_ = 0;  // a 1 at the bottom of each cube's 11 bits
};

// The same cells in any order: their indices sorted, 9 bits each.
uint64_t landing_key(const BlockCells& block) {
    std::array<int, 5> indices{};
    for (int i = 0; i < block.count; ++i) {
        const auto& c = block.cells[i];
        indices[i] = (c[2] * 25 + c[0] * 5 + c[1]) & 511;
    }
    for (int i = 1; i < block.count; ++i) {  // insertion sort of at most five
        for (int j = i; j > 0 && indices[j - 1] > indices[j]; --j) {
            std::swap(indices[j - 1], indices[j]);
        }
    }
    uint64_t key = 0;
    for (int i = 0; i < block.count; ++i) {
        key = key << 9 | static_cast<uint64_t>(indices[i]);
    }
    return key;
}

struct Node {
    BlockCells cells;
    int parent;
    Move via;
};

// Breadth first over every position the rules reach from `start`. (A template, so that the
// remembered moves are called directly.)
template <typename Rules>
Placement search(Rules& rules, const PitCells& pit, const BlockCells& start,
                 const Weights& weights) {
    // Kept from search to search for their memory.
    static std::vector<Node> nodes;
    static KeySet seen;
    static KeySet landings;
    nodes.assign(1, Node{start, -1, Move::drop});
    seen.clear();
    seen.insert(cells_key(start));
    landings.clear();
    Placement best;
    int best_node = -1;
    for (size_t at = 0; at < nodes.size(); ++at) {
        const BlockCells here = nodes[at].cells;
        const SlideKeys slide_keys(here);
        BlockCells landing;
        rules.try_move(here, Move::drop, landing);
        // The first node to reach a landing reaches it with the fewest keys.
        if (landings.insert(landing_key(landing))) {
            const double cost = placement_cost(pit_features(pit, landing), weights, pit.depth);
            if (best_node < 0 || cost < best.cost) {
                best_node = static_cast<int>(at);
                best.cost = cost;
                best.landing = landing;
            }
        }
        for (int m = 0; m < STEERING_MOVES; ++m) {
            const Move move = static_cast<Move>(m);
            BlockCells next;
            if (m < SLIDE_MOVES) {
                // A slide can only take the block one cell over: a place met before needs no test.
                const uint64_t key = slide_keys.key_of(SLIDES[m]);
                if (!seen.contains(key) && rules.try_move(here, move, next) &&
                    seen.insert(next == slide_keys.slid(SLIDES[m]) ? key : cells_key(next))) {
                    nodes.push_back(Node{next, static_cast<int>(at), move});
                }
                continue;
            }
            if (rules.try_move(here, move, next) && seen.insert(cells_key(next))) {
                nodes.push_back(Node{next, static_cast<int>(at), move});
            }
        }
    }
    best.positions_searched = static_cast<int>(nodes.size());
    best.moves.push_back(Move::drop);
    best.path.push_back(nodes[best_node].cells);
    for (int n = best_node; nodes[n].parent >= 0; n = nodes[n].parent) {
        best.moves.push_back(nodes[n].via);
        best.path.push_back(nodes[nodes[n].parent].cells);
    }
    std::reverse(best.moves.begin(), best.moves.end());
    std::reverse(best.path.begin(), best.path.end());
    return best;
}

// The moves of the placement, tried one by one on the game's own steps, end where it says.
bool game_agrees(MoveTrial& trial, const Placement& placement) {
    for (size_t i = 0; i < placement.moves.size(); ++i) {
        BlockCells to;
        if (!trial.try_move(placement.path[i], placement.moves[i], to)) {
            return false;
        }
        const BlockCells& expected =
            i + 1 < placement.path.size() ? placement.path[i + 1] : placement.landing;
        if (!(to == expected)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Placement best_placement(const PitCells& pit, const BlockCells& start, const Weights& weights) {
    MoveTrial trial;
    FastMoves fast(trial, pit);
    Placement best = search(fast, pit, start, weights);
    if (!game_agrees(trial, best)) {
        best = search(trial, pit, start, weights);
        best.searched_on_game_steps = true;
    }
    return best;
}

Placement best_placement_on_game_steps(const PitCells& pit, const BlockCells& start,
                                       const Weights& weights) {
    MoveTrial trial;
    Placement best = search(trial, pit, start, weights);
    best.searched_on_game_steps = true;
    return best;
}

}  // namespace bot
