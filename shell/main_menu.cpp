#include "shell/main_menu.h"

#include "platform/kit.h"
#include "screens/customize_screen.h"
#include "screens/info_screen.h"
#include "screens/menu_picture.h"
#include "screens/scores_screen.h"
#include "screens/speed_skill.h"
#include "shell/key_buffer.h"

namespace shell {

namespace {

bool leaves_menu() {
    return key_char == KEY_ENTER || key_char == KEY_ESC;
}

}  // namespace

// The tests run one after another on key_char as it stands at each: the customise screen
// returns with "z", Enter or Esc, which the same pass then acts on.
void run_main_menu() {
    while (!leaves_menu()) {
        if (key_char == 'c') {
            screens::customize_screen();
        }
        if (key_char == 'i') {
            screens::info_screen();
        }
        if (key_char == 'p') {
            screens::cycle_speed();
        }
        if (key_char == 'k') {
            screens::cycle_skill();
        }
        if (key_char == 'r') {
            screens::scores_screen();
        }
        if (key_char == 'z') {
            screens::show_menu_picture();
        }
        if (!leaves_menu()) {
            kbd_get_key(&key_char, &key_scan);
        }
    }
}

}  // namespace shell
