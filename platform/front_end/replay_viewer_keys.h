// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the replay viewer (platform/front_end/replay_viewer.h), the same in the window and
// the page. In a replay the game takes none of the person's keys, so these never reach it.
#pragma once

#include <optional>

#include "platform/front_end/replay_viewer.h"
#include "platform/pc_keys.h"

// The command a key gives while a replay is watched; empty for a key that gives none.
std::optional<ViewerCommand> viewer_command_of(PcKey key);
