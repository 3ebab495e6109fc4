// Typing the name of a new best score into its highlighted line.
#pragma once

namespace scores {

// Reads up to ten codes from the console into the name of entry new_entry_index, drawing them on
// the active page, and writes the table back.
void enter_name();

}  // namespace scores
