// SPDX-License-Identifier: GPL-2.0-or-later
// Typing the name of a new best score into its highlighted line.
#pragma once

namespace scores {

// Reads up to ten codes from the console into the name of entry new_entry_index, drawing them on
// the active page, and writes the name into the table as the file holds it then.
void enter_name();

}  // namespace scores
