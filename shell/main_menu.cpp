// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/main_menu.h"

#include "platform/kit.h"
#include "screens/customize_screen.h"
#include "screens/info_screen.h"
#include "screens/menu_picture.h"
#include "screens/scores_screen.h"
#include "screens/speed_skill.h"
#include "state/key_buffer.h"

namespace shell {

namespace {

bool leaves_menu() {
    return state::key_char == CHAR_ENTER || state::key_char == CHAR_ESC;
}

}  // namespace

// The tests run one after another on state::key_char as it stands at each: the customise screen
// returns with "z", Enter or Esc, which the same pass then acts on.
void run_main_menu() {
    while (!leaves_menu()) {
        if (state::key_char == 'c') {
            screens::customize_screen();
        }
        if (state::key_char == 'i') {
            screens::info_screen();
        }
        if (state::key_char == 'p') {
            screens::cycle_speed();
        }
        if (state::key_char == 'k') {
            screens::cycle_skill();
        }
        if (state::key_char == 'r') {
            screens::scores_screen();
        }
        if (state::key_char == 'z') {
            screens::show_menu_picture();
        }
        if (!leaves_menu()) {
            kbd_get_key(&state::key_char, &state::key_scan);
        }
    }
}

}  // namespace shell
