// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/fast_moves.h"

#include <algorithm>
#include <map>

#include "mechanics/placement.h"
#include "state/pit.h"

namespace bot {

// Nothing in these static tables depends on a pit, so every later search reuses what an earlier
// one worked out. `turns_` and `turn_cells_` run in parallel: one number picks the masks in the
// first and the single cells in the second, so both must grow together.
std::vector<FastMoves::Shape> FastMoves::shapes_;
std::vector<FastMoves::KnownTurn> FastMoves::turns_;
std::vector<FastMoves::TurnCells> FastMoves::turn_cells_;
std::array<FastMoves::LayerMap, FastMoves::SPAN_LAYER> FastMoves::layer_maps_;
std::array<std::array<int8_t, 3>, FastMoves::SPAN_CELLS> FastMoves::lone_cells_ = [] {
    std::array<std::array<int8_t, 3>, SPAN_CELLS> cells{};
    for (auto& cell : cells) {
        // The zeroed bytes would read as a valid answer of layer 0, so each entry is marked as not
        // asked before the first use.
        cell[2] = UNKNOWN_LAYER;
    }
    return cells;
}();

// The run's shapes by their cells: the count, then the cells' bytes.
int32_t FastMoves::shape_numbered(const BlockCells& relative) {
    // One count byte and three bytes a cell fill the 16 bytes at five cells, the most a block may
    // have here. The order of the cells counts: the same cells listed from another first cube get
    // another number.
    static std::map<std::array<int8_t, 16>, int32_t> numbers;
    std::array<int8_t, 16> key{};
    key[0] = static_cast<int8_t>(relative.count);
    for (int i = 0; i < relative.count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            key[1 + i * 3 + axis] = relative.cells[i][axis];
        }
    }
    // The size of `shapes_` is offered as the number; a known key keeps its old one. It is the
    // index the new shape gets only because the push below follows at once.
    const auto [found, added] = numbers.emplace(key, static_cast<int32_t>(shapes_.size()));
    if (added) {
        Shape shape;
        shape.cells = cells_from(relative.cells.data(), relative.count);
        shape.masks = masks_of(shape.cells);
        shape.turns.fill(-1);
        shapes_.push_back(shape);
    }
    return found->second;
}

FastMoves::Cells FastMoves::cells_from(const std::array<int8_t, 3>* cells, int count) {
    Cells group;
    group.count = count;
    std::copy(cells, cells + count, group.cells.begin());
    return group;
}

// Each early return leaves the default ranges, whose low ends lie above their high ends.
// `within_masks` then fails for every position and the callers go cell by cell, so giving up here
// costs time but changes no answer.
FastMoves::Masks FastMoves::masks_of(const Cells& group) {
    Masks masks;
    if (group.count == 0) {
        return masks;
    }
    const auto* cells = group.cells.data();
    int min_x = cells[0][0], max_x = min_x;
    int min_y = cells[0][1], max_y = min_y;
    int min_layer = cells[0][2], max_layer = min_layer;
    for (int i = 1; i < group.count; ++i) {
        min_x = std::min(min_x, int{cells[i][0]});
        max_x = std::max(max_x, int{cells[i][0]});
        min_y = std::min(min_y, int{cells[i][1]});
        max_y = std::max(max_y, int{cells[i][1]});
        min_layer = std::min(min_layer, int{cells[i][2]});
        max_layer = std::max(max_layer, int{cells[i][2]});
    }
    if (max_x - min_x >= WINDOW_SIZE || max_y - min_y >= WINDOW_SIZE) {
        return masks;  // too far apart for the masks
    }
    for (int i = 0; i < group.count; ++i) {
        const auto& c = cells[i];
        int j = 0;
        // Finds the slot of the cell's layer, or stops at the first unused one. With all five
        // slots taken by other layers, j is 5 and equals `masks.layers` as well, so the overflow
        // test has to come before the one that opens a slot.
        while (j < masks.layers && masks.layer[j] != c[2]) {
            ++j;
        }
        if (j == MASK_LAYERS) {
            return Masks{};  // in too many layers
        }
        if (j == masks.layers) {
            masks.layer[masks.layers++] = c[2];
        }
        masks.mask[j] |= 1ull << ((c[0] - min_x) * WINDOW_SIZE + c[1] - min_y);
    }
    // The range of first cubes that keeps every cell in the window, so that the shift stays within
    // 0 to 63 and no bit runs into the next column. Cells (0,0,0) and (1,0,0) give the mask bits 0
    // and 8, x from -1 to 5, y from -1 to 6 and a shift base of 9. With the first cube at x 2, y 3
    // the shift is 2 * 8 + 3 + 9 = 28, which sets bits 28 and 36, the window's bits for (2,3) and
    // (3,3).
    masks.low_x = static_cast<int8_t>(WINDOW_LOW - min_x);
    masks.high_x = static_cast<int8_t>(WINDOW_LOW + WINDOW_SIZE - 1 - max_x);
    masks.low_y = static_cast<int8_t>(WINDOW_LOW - min_y);
    masks.high_y = static_cast<int8_t>(WINDOW_LOW + WINDOW_SIZE - 1 - max_y);
    masks.low_layer = static_cast<int8_t>(LOW - min_layer);
    masks.high_layer = static_cast<int8_t>(LOW + SPAN_LAYER - 1 - max_layer);
    masks.shift_base = static_cast<int8_t>((min_x - WINDOW_LOW) * WINDOW_SIZE + min_y - WINDOW_LOW);
    return masks;
}

FastMoves::FastMoves(MoveTrial& trial, const PitCells& pit)
    : trial_(trial), pit_(pit), top_frozen_layer_(pit.depth) {
    // A depth beyond the stored layers must not lead to reads past the end of `pit.layers`.
    const int layers_in_play = std::min(pit.depth, state::PIT_LAYERS);
    // Layers count downwards, so going from the deepest to the top leaves the highest layer with a
    // frozen cube in `top_frozen_layer_`.
    for (int layer = layers_in_play - 1; layer >= 0; --layer) {
        if (pit.layers[layer] != 0) {
            top_frozen_layer_ = layer;
        }
        for (int x = 0; x < state::PIT_SIZE; ++x) {
            for (int y = 0; y < state::PIT_SIZE; ++y) {
                // Moves each cube from the pit's bit order to the window's: (0,0) goes from bit 0
                // to bit 9, because the window starts one cell outside the grid.
                if ((pit.layers[layer] >> (x * state::PIT_SIZE + y) & 1) != 0) {
                    frozen_[layer - LOW] |= 1ull
                                            << ((x - WINDOW_LOW) * WINDOW_SIZE + y - WINDOW_LOW);
                }
            }
        }
    }
    // Comes after the loop above because the masks are cut from `frozen_`.
    for (int layer_index = 0; layer_index < SPAN_LAYER; ++layer_index) {
        work_out_masks(layer_index);
    }
    rooms_.fill(-1);
}

// The first cube always becomes (0,0,0) in the shape, so blocks that differ only in where they
// stand share one number, and `cells_of` restores the very same cells.
Position FastMoves::position_of(const BlockCells& block) {
    BlockCells relative = block;
    const auto& first = block.cells[0];
    for (int i = 0; i < block.count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            relative.cells[i][axis] = static_cast<int8_t>(block.cells[i][axis] - first[axis]);
        }
    }
    return Position{shape_numbered(relative), first};
}

BlockCells FastMoves::cells_of(const Position& at) {
    const Cells& group = shapes_[at.shape].cells;
    BlockCells block;
    block.count = group.count;
    for (int i = 0; i < group.count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            block.cells[i][axis] = static_cast<int8_t>(group.cells[i][axis] + at.first[axis]);
        }
    }
    return block;
}

mechanics::PitCell FastMoves::lone_cube_cell(int x, int y, int layer) {
    const int at = span_index(x, y, layer);
    if (at >= 0 && lone_cells_[at][2] != UNKNOWN_LAYER) {
        const auto& known = lone_cells_[at];
        return mechanics::PitCell{known[0], known[1], known[2]};
    }
    const mechanics::PitCell cell = trial_.lone_cube_cell(x, y, layer);
    // Only answers that fit a byte are kept. The lower bound is strict, so a stored layer can
    // never be mistaken for the mark of an unasked cell; other answers are asked for again each
    // time.
    const auto fits = [](int16_t v) { return v > UNKNOWN_LAYER && v <= INT8_MAX; };
    if (at >= 0 && fits(cell.x) && fits(cell.y) && fits(cell.layer)) {
        lone_cells_[at] = {static_cast<int8_t>(cell.x), static_cast<int8_t>(cell.y),
                           static_cast<int8_t>(cell.layer)};
    }
    return cell;
}

// As the game's test of a cube: the floor outranks the walls.
int16_t FastMoves::cell_fit(int x, int y, int layer) {
    const mechanics::PitCell cell = lone_cube_cell(x, y, layer);
    if (cell.layer > pit_.depth - 1) {
        return mechanics::FIT_BLOCKED;
    }
    if (cell.x < 0 || cell.x >= state::PIT_SIZE || cell.y < 0 || cell.y >= state::PIT_SIZE ||
        cell.layer < 0) {
        return mechanics::FIT_OUTSIDE;
    }
    // Looks up the cell the game maps the cube to, which need not be the cell asked about. The
    // tests above must come first, as they keep the column and the layer from going out of range
    // here.
    if ((pit_.layers[cell.layer] >> (cell.x * state::PIT_SIZE + cell.y) & 1) != 0) {
        return mechanics::FIT_BLOCKED;
    }
    return mechanics::FIT_FREE;
}

const FastMoves::LayerMap& FastMoves::layer_map(int layer_index) {
    LayerMap& map = layer_maps_[layer_index];
    if (map.known) {
        return map;
    }
    map.known = true;
    map.uniform = true;
    map.layer = lone_cube_cell(WINDOW_LOW, WINDOW_LOW, layer_index + LOW).layer;
    for (int x = 0; x < WINDOW_SIZE; ++x) {
        for (int y = 0; y < WINDOW_SIZE; ++y) {
            const mechanics::PitCell cell =
                lone_cube_cell(x + WINDOW_LOW, y + WINDOW_LOW, layer_index + LOW);
            // Checked before cubes outside the grid are skipped: the floor test applies to them
            // too, so they must land in the shared layer for one answer to hold for the whole
            // mask.
            map.uniform = map.uniform && cell.layer == map.layer;
            if (cell.x < 0 || cell.x >= state::PIT_SIZE || cell.y < 0 ||
                cell.y >= state::PIT_SIZE) {
                continue;
            }
            map.uniform = map.uniform && cell.x == x + WINDOW_LOW && cell.y == y + WINDOW_LOW;
            map.in_columns |= 1ull << (x * WINDOW_SIZE + y);
        }
    }
    return map;
}

// A cell that ends up in neither mask is outside the walls or above the pit. It is not free, so it
// refuses a slide or a turn, yet it is not blocked, so it does not stop a drop.
void FastMoves::work_out_masks(int layer_index) {
    const LayerMap& map = layer_map(layer_index);
    uint64_t free = 0;
    uint64_t blocked = 0;
    if (map.uniform) {
        // Free: in the grid's columns, in a layer of the pit, and not on a frozen cube. Blocked:
        // every cell under the floor, or on a frozen cube in the grid's columns.
        if (map.layer > pit_.depth - 1) {
            blocked = ~0ull;
        } else if (map.layer >= 0) {
            free = map.in_columns & ~frozen_[map.layer - LOW];
            blocked = map.in_columns & frozen_[map.layer - LOW];
        }
    } else {
        for (int x = 0; x < WINDOW_SIZE; ++x) {
            for (int y = 0; y < WINDOW_SIZE; ++y) {
                const int16_t fit = cell_fit(x + WINDOW_LOW, y + WINDOW_LOW, layer_index + LOW);
                const uint64_t bit = 1ull << (x * WINDOW_SIZE + y);
                free |= fit == mechanics::FIT_FREE ? bit : 0;
                blocked |= fit == mechanics::FIT_BLOCKED ? bit : 0;
            }
        }
    }
    free_[layer_index] = free;
    blocked_[layer_index] = blocked;
}

// The starting cell itself is not tested. Results hold for this pit only, which is why `rooms_`
// belongs to the object and not to the run.
int FastMoves::fall_room(int x, int y, int layer) {
    const int at = span_index(x, y, layer);
    if (at >= 0 && rooms_[at] >= 0) {
        return rooms_[at];
    }
    int room = 0;
    while (room < DROP_LIMIT && !cell_blocked(x, y, layer + room + 1)) {
        // The room of the cell below, once known, finishes the count.
        const int below = span_index(x, y, layer + room + 1);
        // If one layer is already counted and the cell just found open has a known room of 3, the
        // total is 1 + 1 + 3 = 5. The cell must pass the blocked test first, since its stored room
        // says nothing about the cell itself.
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

// Gives the same answer as the masks for any position, and true for an empty group.
bool FastMoves::cells_free(const Cells& group, int x, int y, int layer) {
    for (int i = 0; i < group.count; ++i) {
        const auto& c = group.cells[i];
        if (cell_fit(c[0] + x, c[1] + y, c[2] + layer) != mechanics::FIT_FREE) {
            return false;
        }
    }
    return true;
}

bool FastMoves::sweep_hits_frozen(const KnownTurn& turn, int k,
                                  const std::array<int8_t, 3>& first) const {
    // A quick way out for the usual high block: with the deepest mark one layer below the first
    // cube, the cube in layer 5 and the top frozen layer 9, 6 is less than 9 and nothing can be
    // hit.
    if (turn.deepest_swept[k] + first[2] < top_frozen_layer_) {
        return false;
    }
    const Masks& swept = turn.swept[k];
    if (within_masks(swept, first[0], first[1], first[2])) {
        const int shift = first[0] * WINDOW_SIZE + first[1] + swept.shift_base;
        for (int j = 0; j < swept.layers; ++j) {
            // `frozen_` is zero outside the grid and outside the layers in play, so marks there
            // drop out without tests of their own. Unlike `group_free`, a mark beyond the walls is
            // no hit.
            if ((swept.mask[j] << shift & frozen_[first[2] - LOW + swept.layer[j]]) != 0) {
                return true;
            }
        }
        return false;
    }
    // The number comes from the address, so `turn` must be the element inside `turns_`, not a
    // copy.
    const Cells& cells = turn_cells_[static_cast<size_t>(&turn - turns_.data())].swept[k];
    for (int i = 0; i < cells.count; ++i) {
        const int x = cells.cells[i][0] + first[0];
        const int y = cells.cells[i][1] + first[1];
        const int layer = cells.cells[i][2] + first[2];
        // In the grid and in the layers in play.
        if (x >= 0 && x < state::PIT_SIZE && y >= 0 && y < state::PIT_SIZE && layer >= 0 &&
            layer < state::PIT_LAYERS && layer < pit_.depth &&
            (pit_.layers[layer] >> (x * state::PIT_SIZE + y) & 1) != 0) {
            return true;
        }
    }
    return false;
}

const FastMoves::KnownTurn& FastMoves::new_turn(int32_t shape, Move move) {
    const int slot = static_cast<int>(move) - SLIDE_MOVES;
    // The shape is turned with its first cube at (0,0,0), so all the cells that come back are
    // offsets that `move` can add to any first cube.
    const TurnGeometry geometry = trial_.turn_geometry(cells_of(Position{shape, {}}), move);
    KnownTurn known;
    TurnCells cells;
    known.count = geometry.count;
    for (int k = 0; k < geometry.count; ++k) {
        cells.tested[k] = cells_from(geometry.tested[k].cells.data(), geometry.tested[k].count);
        cells.swept[k] = cells_from(geometry.swept[k].data(), geometry.swept_count[k]);
        known.tested[k] = masks_of(cells.tested[k]);
        known.swept[k] = masks_of(cells.swept[k]);
        known.deepest_swept[k] = -1000;  // no marks: above every layer
        for (int i = 0; i < geometry.swept_count[k]; ++i) {
            known.deepest_swept[k] = std::max(known.deepest_swept[k], int{geometry.swept[k][i][2]});
        }
        const BlockCells& turned = geometry.turned[k];
        known.turned_first[k] = turned.cells[0];
        // This may add a shape and make `shapes_` reallocate, so no reference into it may be held
        // across this loop; the slot below is looked up afresh for that reason.
        known.turned_shape[k] = position_of(turned).shape;
    }
    turns_.push_back(known);
    turn_cells_.push_back(cells);
    shapes_[shape].turns[slot] = static_cast<int32_t>(turns_.size() - 1);
    // The reference lasts until the next new turn is added, as `turns_` may then move.
    return turns_.back();
}

bool FastMoves::straight_free(const Position& at, int dx, int dy) {
    if (!(at == straights_of_)) {
        straights_of_ = at;
        // Clearing the known bits is enough: a free bit is read only after its known bit is set,
        // and it is written both ways at that moment.
        straights_known_ = 0;
    }
    // The slides' order: right, left, down, up.
    const int slide = dx > 0 ? 0 : dx < 0 ? 1 : dy > 0 ? 2 : 3;
    const auto bit = static_cast<uint8_t>(1 << slide);
    if ((straights_known_ & bit) == 0) {
        straights_known_ |= bit;
        const Shape& shape = shapes_[at.shape];
        if (group_free(shape.masks, shape.cells, at.first[0] + dx, at.first[1] + dy, at.first[2])) {
            straights_free_ |= bit;
        } else {
            straights_free_ &= static_cast<uint8_t>(~bit);
        }
    }
    return (straights_free_ & bit) != 0;
}

bool FastMoves::move(const Position& from, Move move, Position& to) {
    const int index = static_cast<int>(move);
    // Set first, so a refused move hands back the starting position and each branch changes only
    // what differs.
    to = from;
    if (move == Move::drop) {
        // As the game drops: down while no cube's next cell is blocked (the worst of the cubes'
        // tests, blocked ranking above all).
        const Cells& cells = shapes_[from.shape].cells;
        int fallen = DROP_LIMIT;
        for (int i = 0; i < cells.count && fallen > 0; ++i) {
            const auto& c = cells.cells[i];
            // The cube with the least room decides: rooms of 4 and 2 let the block fall 2. At 0
            // the loop ends early, and the drop still succeeds in place.
            fallen = std::min(fallen, fall_room(c[0] + from.first[0], c[1] + from.first[1],
                                                c[2] + from.first[2]));
        }
        to.first[2] = static_cast<int8_t>(from.first[2] + fallen);
        return true;
    }
    if (index < SLIDE_MOVES) {
        const Slide s = SLIDES[index];
        // A diagonal needs both straight steps and its own cells free.
        const bool free =
            s.mx == 0 || s.my == 0
                ? straight_free(from, s.mx, s.my)
                : straight_free(from, s.mx, 0) && straight_free(from, 0, s.my) &&
                      group_free(shapes_[from.shape].masks, shapes_[from.shape].cells,
                                 from.first[0] + s.mx, from.first[1] + s.my, from.first[2]);
        if (!free) {
            return false;
        }
        to.first[0] = static_cast<int8_t>(from.first[0] + s.mx);
        to.first[1] = static_cast<int8_t>(from.first[1] + s.my);
        return true;
    }
    const KnownTurn& turn = turn_of(from.shape, move);
    const auto& first = from.first;
    const TurnCells& cells = turn_cells_[static_cast<size_t>(&turn - turns_.data())];
    // The pivots are tried in the order the geometry lists them and the first that passes both
    // tests wins, so changing that order would change where blocks end up.
    for (int k = 0; k < turn.count; ++k) {
        if (!group_free(turn.tested[k], cells.tested[k], first[0], first[1], first[2]) ||
            sweep_hits_frozen(turn, k, first)) {
            continue;
        }
        to.shape = turn.turned_shape[k];
        for (int axis = 0; axis < 3; ++axis) {
            // The turned block's first cube may lie elsewhere than the old one, and this offset
            // carries it over; the new shape's cells count from there.
            to.first[axis] = static_cast<int8_t>(first[axis] + turn.turned_first[k][axis]);
        }
        return true;
    }
    return false;
}

bool FastMoves::try_move(const BlockCells& from, Move move, BlockCells& to) {
    Position next;
    // `this->` is needed because the parameter `move` hides the method of that name.
    if (!this->move(position_of(from), move, next)) {
        to = from;
        return false;
    }
    to = cells_of(next);
    return true;
}

}  // namespace bot
