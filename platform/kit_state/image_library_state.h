// SPDX-License-Identifier: GPL-2.0-or-later
// The open image libraries, shared with the kit's reset.
#pragma once

// Closes every library opened with img_open and forgets its handle.
void image_library_reset();
