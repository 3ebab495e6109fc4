// SPDX-License-Identifier: GPL-2.0-or-later
// The verdict on a submission from its replay: verified with the game read from the replayed
// state, or refused with the reason.
#pragma once

#include "board/replay_sandbox.h"
#include "board/store.h"

Outcome judge_replay(const ReplayRun& run, const ReplayLimits& limits);
