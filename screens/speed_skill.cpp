// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/speed_skill.h"

#include "platform/kit.h"
#include "render/text_cells.h"
#include "state/settings.h"

namespace screens {

// Kept: page 1 keeps the old number until the game screen is next drawn from the settings.
void cycle_speed() {
    gfx_set_active_page(0);
    --state::fall_interval;
    if (state::fall_interval == 0) {
        state::fall_interval = 10;
    }
    render::rewrite_number_2d(3, 2, state::speed_level());
    state::start_interval = state::fall_interval;
    gfx_set_active_page(1);
}

void cycle_skill() {
    gfx_set_active_page(0);
    ++state::skill_level;
    if (state::skill_level == 6) {
        state::skill_level = 1;
    }
    render::rewrite_number_2d(6, 2, state::skill_level);
    gfx_set_active_page(1);
}

}  // namespace screens
