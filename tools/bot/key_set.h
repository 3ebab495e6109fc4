// SPDX-License-Identifier: GPL-2.0-or-later
// A set of 64-bit keys in one flat table, emptied at no cost between searches: the search's
// record of the positions and landings it has already met.
#pragma once

#include <cstdint>
#include <vector>

namespace bot {

class KeySet {
  public:
    // Empties the set, keeping its memory.
    void clear() {
        ++generation_;
        size_ = 0;
        if (generation_ == 0) {  // after 2^32 clears the old marks could be taken for new ones
            marks_.assign(marks_.size(), 0);
            generation_ = 1;
        }
    }

    bool contains(uint64_t key) const {
        if (keys_.empty()) {
            return false;
        }
        const size_t mask = keys_.size() - 1;
        for (size_t at = spread(key) & mask; marks_[at] == generation_; at = (at + 1) & mask) {
            if (keys_[at] == key) {
                return true;
            }
        }
        return false;
    }

    // True when the key was not in the set (it is now).
    bool insert(uint64_t key) {
        if (2 * (size_ + 1) > keys_.size()) {
            grow();
        }
        const size_t mask = keys_.size() - 1;
        for (size_t at = spread(key) & mask;; at = (at + 1) & mask) {
            if (marks_[at] != generation_) {
                marks_[at] = generation_;
                keys_[at] = key;
                ++size_;
                return true;
            }
            if (keys_[at] == key) {
                return false;
            }
        }
    }

  private:
    static size_t spread(uint64_t key) {
        key ^= key >> 31;
        key *= 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(key ^ key >> 29);
    }

    void grow() {
        std::vector<uint64_t> keys;
        keys.swap(keys_);
        std::vector<uint32_t> marks;
        marks.swap(marks_);
        const size_t capacity = keys.empty() ? 1024 : 2 * keys.size();
        keys_.assign(capacity, 0);
        marks_.assign(capacity, 0);
        const uint32_t old = generation_;
        generation_ = 1;
        size_ = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (marks[i] == old) {
                insert(keys[i]);
            }
        }
    }

    std::vector<uint64_t> keys_;
    std::vector<uint32_t> marks_;  // a slot holds a key of the set when its mark is generation_
    uint32_t generation_ = 1;
    size_t size_ = 0;
};

}  // namespace bot
