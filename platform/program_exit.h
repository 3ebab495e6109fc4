// SPDX-License-Identifier: GPL-2.0-or-later
// The end of the program.
#pragma once

[[noreturn]] void program_exit(int code);
