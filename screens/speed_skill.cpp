#include "screens/speed_skill.h"

#include "platform/kit.h"
#include "render/text_cells.h"
#include "screens/settings.h"

namespace screens {

// Kept: page 1 keeps the old number until the game screen is next drawn from the settings.
void cycle_speed() {
    gfx_set_active_page(0);
    --fall_interval;
    if (fall_interval == 0) {
        fall_interval = 10;
    }
    render::rewrite_number_2d(3, 2, static_cast<int16_t>(11 - fall_interval));
    start_interval = fall_interval;
    gfx_set_active_page(1);
}

void cycle_skill() {
    gfx_set_active_page(0);
    ++skill_level;
    if (skill_level == 6) {
        skill_level = 1;
    }
    render::rewrite_number_2d(6, 2, skill_level);
    gfx_set_active_page(1);
}

}  // namespace screens
