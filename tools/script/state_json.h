// SPDX-License-Identifier: GPL-2.0-or-later
// The state of the game at one moment, as one JSON object.
#pragma once

#include <string>

std::string game_state_json(double time_seconds, int sweeps);
