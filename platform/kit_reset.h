// SPDX-License-Identifier: GPL-2.0-or-later
// Puts the whole kit back to its start-up state: text mode, blank pages, empty keyboard ring,
// silent speaker, closed image library, unseeded generator. For the tests and the script driver.
#pragma once

void kit_reset();
