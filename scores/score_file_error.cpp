// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/score_file_error.h"

#include "platform/kit.h"
#include "render/screen_layout.h"

namespace scores {

// Draws straight onto page 0, so the message needs no dissolve, and blocks until a key arrives.
void show_score_file_error() {
    static constexpr char message[] = "Problem with score file VORKA.DAT";
    gfx_set_active_page(0);
    gfx_set_color(0);
    render::fill_rect(render::PIT_AREA);
    gfx_set_color(15);
    gfx_locate(15, 18);
    // sizeof counts the closing zero, hence 33 characters.
    gfx_text(message, sizeof message - 1);
    kbd_wait_key();
    gfx_set_active_page(1);
}

}  // namespace scores
