// SPDX-License-Identifier: GPL-2.0-or-later
// Key "r" of the main menu: the best-scores list in the place of the pit.
#pragma once

namespace screens {

// Drawn on page 1 and dissolved onto the shown page. A missing score file is created with the
// default table first; when it can be neither read nor created, the error is shown and no list.
void scores_screen();

}  // namespace screens
