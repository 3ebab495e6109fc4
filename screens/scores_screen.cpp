// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/scores_screen.h"

#include "platform/kit.h"
#include "scores/score_file.h"
#include "scores/score_list.h"
#include "screens/help_panel.h"

namespace screens {

void scores_screen() {
    draw_help_screen();
    if (scores::ensure_score_file("rb")) {
        scores::draw_score_list();
    }
    // Runs in both cases, so without a usable score file the page built so far still reaches the
    // screen.
    gfx_fade_in(2);
}

}  // namespace screens
