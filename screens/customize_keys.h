// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the customise screen and the settings each one steps.
#pragma once

#include <cstdint>

namespace screens {

// Applies one key of the customise screen to the settings; a key without a meaning there,
// upper-case letters included, changes nothing.
void apply_customize_key(uint8_t key);

}  // namespace screens
