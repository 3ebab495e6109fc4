// SPDX-License-Identifier: GPL-2.0-or-later
// Keys typed by one of the window's input devices, waiting for the backend to hand them to the
// keyboard ring at the kit's next pump: at most a ring's worth, as the ring would hold.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/keyboard_ring.h"
#include "platform/sdl/key_table.h"

class TypedKeys {
  public:
    // False when a ring's worth is already waiting: the key is lost, as in a full ring.
    bool type(const PcKey& key) {
        if (keys_.size() >= static_cast<size_t>(KEYBOARD_RING_KEYS)) {
            return false;
        }
        keys_.push_back(key);
        return true;
    }

    // The keys typed since the last call, in order.
    std::vector<PcKey> take() {
        std::vector<PcKey> keys;
        keys.swap(keys_);
        return keys;
    }

  private:
    std::vector<PcKey> keys_;
};
