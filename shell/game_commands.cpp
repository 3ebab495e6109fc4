// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/game_commands.h"

#include <cstdint>

#include "mechanics/gravity.h"
#include "mechanics/placement.h"
#include "mechanics/rotation.h"
#include "mechanics/scoring.h"
#include "mechanics/screen_refresh.h"
#include "platform/kit.h"
#include "render/falling_block.h"
#include "render/meshes.h"
#include "render/screen_layout.h"
#include "state/blocks.h"
#include "state/key_buffer.h"
#include "state/settings.h"

namespace shell {

namespace {

// Tied to the factors 0.4 and 0.3 in animate_slide: ten frames add up to offsets of 4 and 3 for a
// move of one cell.
constexpr int SLIDE_FRAMES = 10;

// Tries the move on block_pos itself, since test_block_position takes no arguments, and takes it
// back before returning, whatever the result. The caller makes the real move.
bool fits_after_moving(int mx, int my) {
    state::block_pos.x += static_cast<float>(mx);
    state::block_pos.y += static_cast<float>(my);
    const bool free = mechanics::test_block_position() == mechanics::FIT_FREE;
    state::block_pos.x -= static_cast<float>(mx);
    state::block_pos.y -= static_cast<float>(my);
    return free;
}

// The frames of a slide from the old cell, one over the other; frame 10 is at the new cell.
void animate_slide(int mx, int my) {
    gfx_set_active_page(0);
    for (int i = 1; i <= SLIDE_FRAMES; ++i) {
        // The fastest setting draws no frame, the next one only frame 10, and otherwise all ten
        // are drawn. The move after the loop is made in every case.
        if (state::quick_moves == state::QUICK_MOVES_FASTEST) {
            break;
        }
        if (state::quick_moves == state::QUICK_MOVES_FASTER && i < SLIDE_FRAMES) {
            continue;
        }
        // block_pos still holds the old cell here, so the offsets carry the whole movement.
        // Changing block_pos before the loop would count the move twice.
        render::draw_falling_block(render::block_cube_mesh, render::cube_mesh,
                                   static_cast<float>(0.4 * i * mx),
                                   static_cast<float>(0.3 * i * my), 0);
    }
    gfx_set_active_page(1);
    state::block_pos.x += static_cast<float>(mx);
    state::block_pos.y += static_cast<float>(my);
}

void slide(int mx, int my) {
    if (fits_after_moving(mx, my)) {
        animate_slide(mx, my);
    }
}

// Kept: a diagonal move may not cut a corner, so it is refused when either one-axis step is, even
// with the target free.
void slide_diagonally(int mx, int my) {
    if (fits_after_moving(mx, my) && fits_after_moving(mx, 0) && fits_after_moving(0, my)) {
        animate_slide(mx, my);
    }
}

// Lowers the block one layer at a time until it is blocked, then takes the last step back. With z
// = 2 at the start and the first blocked layer at 9, it ends at z = 8 with drop_layer 2. The
// landing is not handled here: play_game sees the Space key and brings the next gravity step
// forward.
void drop() {
    mechanics::drop_layer = static_cast<int16_t>(state::block_pos.z);
    gfx_set_active_page(0);
    // The loop has no limit of its own; it ends only when test_block_position reports FIT_BLOCKED.
    for (;;) {
        state::block_pos.z += 1;
        if (mechanics::test_block_position() == mechanics::FIT_BLOCKED) {
            state::block_pos.z -= 1;
            gfx_set_active_page(1);
            return;
        }
        if (state::quick_moves == state::QUICK_MOVES_NORMAL) {
            // Brings back the pit picture before each frame, so that the block leaves no trail.
            mechanics::copy_pit_area_to_shown_page();
            render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
        }
    }
}

void pause() {
    gfx_set_active_page(0);
    render::cover_pit_for_text();
    // The second argument of gfx_text matches the length of its string, 11 and 25 characters. Both
    // lines are centred on column 34: 29 to 39 and 22 to 46. A change of wording needs a new
    // length and start column.
    gfx_locate(11, 29);
    gfx_text("Game Paused", 11);
    gfx_locate(12, 22);
    gfx_text("Press Any Key To Continue", 25);
    gfx_set_active_page(1);
    kbd_wait_key();
}

}  // namespace

void handle_game_key() {
    mechanics::full_redraw = 0;
    using mechanics::Axis;
    // The four switches are tried in turn and the first match returns, so a key carries out at
    // most one command. A key that matches none leaves the block as it is.
    switch (state::key_char) {
        case CHAR_BACKSPACE:
            pause();
            return;
        case CHAR_SPACE:
            drop();
            return;
        default:
            break;
    }
    switch (state::key_scan) {
        case SCAN_RIGHT:
            slide(1, 0);
            return;
        case SCAN_LEFT:
            slide(-1, 0);
            return;
        case SCAN_DOWN:
            slide(0, 1);
            return;
        case SCAN_UP:
            slide(0, -1);
            return;
        default:
            break;
    }
    // Each pair of keys, q and a, w and s, e and d, turns the block about one axis, in opposite
    // directions. Only lower-case letters match.
    switch (state::key_char) {
        case 'q':
            mechanics::turn_block(Axis::x, 1);
            return;
        case 'a':
            mechanics::turn_block(Axis::x, -1);
            return;
        case 'w':
            mechanics::turn_block(Axis::y, 1);
            return;
        case 's':
            mechanics::turn_block(Axis::y, -1);
            return;
        case 'e':
            mechanics::turn_block(Axis::z, 1);
            return;
        case 'd':
            mechanics::turn_block(Axis::z, -1);
            return;
        default:
            break;
    }
    // The corner keys move as they lie on the numeric keypad: Home is up and left, (-1, -1), and
    // Page Down is down and right, (1, 1).
    switch (state::key_scan) {
        case SCAN_PAGE_DOWN:
            slide_diagonally(1, 1);
            return;
        case SCAN_END:
            slide_diagonally(-1, 1);
            return;
        case SCAN_HOME:
            slide_diagonally(-1, -1);
            return;
        case SCAN_PAGE_UP:
            slide_diagonally(1, -1);
            return;
        default:
            return;
    }
}

}  // namespace shell
