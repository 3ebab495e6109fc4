// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/placement_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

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

// The first `count` in ascending order: an insertion sort of at most five.
void sort_indices(std::array<int, 5>& indices, int count) {
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && indices[j - 1] > indices[j]; --j) {
            std::swap(indices[j - 1], indices[j]);
        }
    }
}

// The same cells in any order: their indices sorted, 9 bits each.
uint64_t landing_key(const BlockCells& block) {
    std::array<int, 5> indices{};
    for (int i = 0; i < block.count; ++i) {
        const auto& c = block.cells[i];
        indices[i] = (c[2] * 25 + c[0] * 5 + c[1]) & 511;
    }
    sort_indices(indices, block.count);
    uint64_t key = 0;
    for (int i = 0; i < block.count; ++i) {
        key = key << 9 | static_cast<uint64_t>(indices[i]);
    }
    return key;
}

// The search on the game's own steps: a block is its cells, and a position met is kept by key.
class GameSteps {
  public:
    using State = BlockCells;

    explicit GameSteps(MoveTrial& trial) : trial_(trial) {}

    State first(const BlockCells& start) {
        seen_.clear();
        seen_.insert(cells_key(start));
        return start;
    }
    static BlockCells cells(const State& block) { return block; }
    BlockCells landing(const State& block) {
        BlockCells landed;
        trial_.try_move(block, Move::drop, landed);
        return landed;
    }
    static uint64_t key_of_landing(const BlockCells& landed) { return landing_key(landed); }
    // Each position not met before that a move takes the block to, with the move.
    template <typename Add>
    void steps(const State& here, Add add) {
        const SlideKeys slide_keys(here);
        for (int m = 0; m < STEERING_MOVES; ++m) {
            const Move move = static_cast<Move>(m);
            BlockCells next;
            if (m < SLIDE_MOVES) {
                // A slide can only take the block one cell over: a place met before needs no test.
                const uint64_t key = slide_keys.key_of(SLIDES[m]);
                if (!seen_.contains(key) && trial_.try_move(here, move, next) &&
                    seen_.insert(next == slide_keys.slid(SLIDES[m]) ? key : cells_key(next))) {
                    add(next, move);
                }
                continue;
            }
            if (trial_.try_move(here, move, next) && seen_.insert(cells_key(next))) {
                add(next, move);
            }
        }
    }

  private:
    MoveTrial& trial_;
    static KeySet seen_;  // kept from search to search for its memory
};

KeySet GameSteps::seen_;

// The search on the remembered moves: a block is a position, and the positions met are marked in
// a table by the key's class of their shape and their first cube's x and y (the key of a block's
// cells keeps x and y modulo 8 and its layers from its top cube: the shape's key and those two
// numbers give it whole).
class RememberedSteps {
  public:
    using State = Position;

    RememberedSteps(MoveTrial& trial, const PitCells& pit) : moves_(trial, pit) {}

    State first(const BlockCells& start) {
        if (++generation_ == 0) {  // after 2^32 searches the old marks could be taken for new
            std::fill(marks_.begin(), marks_.end(), 0);
            generation_ = 1;
        }
        const Position at = moves_.position_of(start);
        marks_[slot_of(at)] = generation_;
        return at;
    }
    static BlockCells cells(const State& at) { return FastMoves::cells_of(at); }
    Position landing(const State& at) {
        Position landed;
        moves_.move(at, Move::drop, landed);
        return landed;
    }
    // The landing's cells' key: the cells' indices are those of the shape's cells moved by the
    // first cube's index, in the same order, as long as none leaves 0 to 511.
    uint64_t key_of_landing(const Position& landed) {
        const ShapeKeys& keys = keys_of(landed.shape);
        const int first = landed.first[2] * 25 + landed.first[0] * 5 + landed.first[1];
        if (first + keys.lowest_index < 0 || first + keys.highest_index > 511) {
            return landing_key(FastMoves::cells_of(landed));
        }
        return static_cast<uint64_t>(first * keys.index_ones + keys.sorted_indices);
    }
    template <typename Add>
    void steps(const State& here, Add add) {
        const size_t class_marks = static_cast<size_t>(keys_of(here.shape).mark_class) * 64;
        for (int m = 0; m < STEERING_MOVES; ++m) {
            const Move move = static_cast<Move>(m);
            Position next;
            size_t slot = 0;
            if (m < SLIDE_MOVES) {
                // A slide keeps the shape: a place met before needs no test.
                slot = slot_of(class_marks, static_cast<int8_t>(here.first[0] + SLIDES[m].mx),
                               static_cast<int8_t>(here.first[1] + SLIDES[m].my));
                if (marks_[slot] == generation_ || !moves_.move(here, move, next)) {
                    continue;
                }
            } else {
                if (!moves_.move(here, move, next)) {
                    continue;
                }
                slot = slot_of(next);
                if (marks_[slot] == generation_) {
                    continue;
                }
            }
            marks_[slot] = generation_;
            add(next, move);
        }
    }

  private:
    // What the keys of a shape's positions are made of, worked out once a run.
    struct ShapeKeys {
        int32_t mark_class = -1;  // the class of the key of its cells, for the marks
        // The indices of its cells less the first cube's, sorted and packed 9 bits each (as
        // signed numbers), a 1 in each cube's 9 bits, and the least and greatest index.
        int64_t sorted_indices = 0;
        int64_t index_ones = 0;
        int lowest_index = 0;
        int highest_index = 0;
    };

    static const ShapeKeys& keys_of(int32_t shape) {
        const auto at = static_cast<size_t>(shape);
        if (at < shape_keys_.size() && shape_keys_[at].mark_class >= 0) {
            return shape_keys_[at];
        }
        return new_keys_of(shape);
    }

    static const ShapeKeys& new_keys_of(int32_t shape) {
        if (static_cast<size_t>(shape) >= shape_keys_.size()) {
            shape_keys_.resize(static_cast<size_t>(shape) + 1);
        }
        ShapeKeys& keys = shape_keys_[static_cast<size_t>(shape)];
        const BlockCells cells = FastMoves::cells_of(Position{shape, {}});
        const uint64_t key = cells_key(cells);
        keys.mark_class =
            classes_.emplace(key, static_cast<int32_t>(classes_.size())).first->second;
        marks_.resize(classes_.size() * 64, 0);
        std::array<int, 5> indices{};
        for (int i = 0; i < cells.count; ++i) {
            const auto& c = cells.cells[i];
            indices[i] = c[2] * 25 + c[0] * 5 + c[1];
        }
        sort_indices(indices, cells.count);
        for (int i = 0; i < cells.count; ++i) {
            keys.sorted_indices = keys.sorted_indices * 512 + indices[i];
            keys.index_ones = keys.index_ones * 512 + 1;
        }
        keys.lowest_index = indices[0];
        keys.highest_index = indices[cells.count - 1];
        return keys;
    }

    // The mark of the position's key: its class's first mark, then its x and y modulo 8.
    static size_t slot_of(size_t class_marks, int x, int y) {
        return class_marks + static_cast<size_t>((x & 7) * 8) + static_cast<size_t>(y & 7);
    }
    static size_t slot_of(const Position& at) {
        return slot_of(static_cast<size_t>(keys_of(at.shape).mark_class) * 64, at.first[0],
                       at.first[1]);
    }

    FastMoves moves_;
    // Kept for the run: the keys of each shape, the classes by the key of their cells, and a
    // mark a slot, set to the search's generation when met in it.
    static std::vector<ShapeKeys> shape_keys_;
    static std::unordered_map<uint64_t, int32_t> classes_;
    static std::vector<uint32_t> marks_;
    static uint32_t generation_;
};

std::vector<RememberedSteps::ShapeKeys> RememberedSteps::shape_keys_;
std::unordered_map<uint64_t, int32_t> RememberedSteps::classes_;
std::vector<uint32_t> RememberedSteps::marks_;
uint32_t RememberedSteps::generation_ = 0;

template <typename State>
struct Node {
    State state;
    int parent;
    Move via;
};

// Breadth first over every position the steps reach from `start`.
template <typename Steps>
Placement search(Steps& steps, const PitCells& pit, const BlockCells& start,
                 const Weights& weights) {
    using State = typename Steps::State;
    // Kept from search to search for their memory.
    static std::vector<Node<State>> nodes;
    static KeySet landings;
    nodes.assign(1, Node<State>{steps.first(start), -1, Move::drop});
    landings.clear();
    const PitColumns columns = pit_columns(pit);
    Placement best;
    int best_node = -1;
    for (size_t at = 0; at < nodes.size(); ++at) {
        const State here = nodes[at].state;
        const auto landed = steps.landing(here);
        // The first node to reach a landing reaches it with the fewest keys.
        if (landings.insert(steps.key_of_landing(landed))) {
            const BlockCells landing = Steps::cells(landed);
            const double cost = placement_cost(pit_features(columns, landing), weights, pit.depth);
            if (best_node < 0 || cost < best.cost) {
                best_node = static_cast<int>(at);
                best.cost = cost;
                best.landing = landing;
            }
        }
        steps.steps(here, [&](const State& next, Move via) {
            nodes.push_back(Node<State>{next, static_cast<int>(at), via});
        });
    }
    best.positions_searched = static_cast<int>(nodes.size());
    best.moves.push_back(Move::drop);
    best.path.push_back(Steps::cells(nodes[best_node].state));
    for (int n = best_node; nodes[n].parent >= 0; n = nodes[n].parent) {
        best.moves.push_back(nodes[n].via);
        best.path.push_back(Steps::cells(nodes[nodes[n].parent].state));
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
    RememberedSteps remembered(trial, pit);
    Placement best = search(remembered, pit, start, weights);
    if (!game_agrees(trial, best)) {
        GameSteps game(trial);
        best = search(game, pit, start, weights);
        best.searched_on_game_steps = true;
    }
    return best;
}

Placement best_placement_on_game_steps(const PitCells& pit, const BlockCells& start,
                                       const Weights& weights) {
    MoveTrial trial;
    GameSteps game(trial);
    Placement best = search(game, pit, start, weights);
    best.searched_on_game_steps = true;
    return best;
}

}  // namespace bot
