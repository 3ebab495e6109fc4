// SPDX-License-Identifier: GPL-2.0-or-later
// A replay started again from its beginning, so that the viewer can go back: the live backend
// throws it from within the program, whose stack holds nothing that needs undoing; the program's
// main catches it, puts the kit and the game back to their start-up state, lets the backend take
// the recording up again from its start, and runs the program anew.
#pragma once

struct ReplayRestart {};
