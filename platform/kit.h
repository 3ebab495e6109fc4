// SPDX-License-Identifier: GPL-2.0-or-later
// The kit: everything the game takes from its platform.
//
// Port: our own implementation of the operations the game calls, written from what it expects.
//
// Graphics and pages (gfx.h), the image library (image_library.h), the keyboard (keyboard.h), the
// clock, sleep and date (clock.h), the random generator (random.h), the speaker ports
// (speaker_ports.h) and the way out of the program (program_exit.h). The game includes this header
// and nothing else of the platform.
#pragma once

#include "platform/clock.h"
#include "platform/gfx.h"
#include "platform/image_library.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/random.h"
#include "platform/speaker_ports.h"
