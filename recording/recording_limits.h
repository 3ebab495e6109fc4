// SPDX-License-Identifier: GPL-2.0-or-later
// How much of a script or recording from outside is read at all.
#pragma once

#include <cstddef>

// A recording holds a line for each key typed and each pause: 64 MB is millions of keys.
constexpr size_t RECORDING_MAX_BYTES = size_t{64} << 20;
