// SPDX-License-Identifier: GPL-2.0-or-later
// Removal of full layers and the recount of every layer's frozen cubes.
#pragma once

namespace mechanics {

// From the bottom of the pit up: recounts state::layer_fill, removes each layer of 25 frozen cubes
// (with a speaker sweep when sound is on) and moves the layers above it down; sets
// layers_in_last_clear.
void clear_full_layers();

}  // namespace mechanics
