// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/kit_fixture.h"

#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "shell/main_loop.h"

// The backend is installed before the first reset and taken out after the last, before the member
// it points to is destroyed.
void KitTest::SetUp() {
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
}

void KitTest::TearDown() {
    kit_reset();
    install_backend(nullptr);
}

void KitTest::enter_game_mode() {
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_visual_page(0);
    gfx_set_hidden_page(1);
    gfx_set_active_page(1);
}
