// Start-up and the way out: the video mode check, the title, and quit_program.
#pragma once

#include <cstdint>

namespace shell {

extern int16_t saved_video_mode;  // restored on every exit after the mode was changed
extern int16_t image_handle;      // the image library, opened once and never closed

void check_video_mode();
void set_up_pages();
void show_title();
[[noreturn]] void quit_program();

void reset_startup();

}  // namespace shell
