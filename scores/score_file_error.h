// SPDX-License-Identifier: GPL-2.0-or-later
// The one message about the score file.
#pragma once

namespace scores {

// "Problem with score file VORKA.DAT" over the emptied pit of the shown page, until a key is
// pressed; page 1 is active again afterwards.
void show_score_file_error();

}  // namespace scores
