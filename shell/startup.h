// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and the way out: the video mode check, the title, and quit_program.
#pragma once

#include <cstdint>

namespace shell {

void check_video_mode();
void set_up_pages();
void show_title();
[[noreturn]] void quit_program();

void reset_startup();

}  // namespace shell
