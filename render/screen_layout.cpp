// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/screen_layout.h"

#include "platform/kit.h"
#include "state/settings.h"

namespace render {

namespace {

constexpr int16_t WHITE = 15;

}  // namespace

void fill_rect(const ScreenRect& rect) {
    gfx_rect(rect.left, rect.right, rect.top, rect.bottom);
}

void cover_pit_for_text() {
    // The order matters: the fill uses the first colour, while the second stays current for the
    // caller's text, which would be invisible if both were equal.
    gfx_set_color(state::background_frame_color);
    fill_rect(PIT_WITH_RIM);
    gfx_set_color(
        state::background_color == state::background_frame_color ? WHITE : state::background_color);
}

}  // namespace render
