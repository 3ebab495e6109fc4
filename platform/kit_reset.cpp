// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/kit_reset.h"

#include "platform/emulated_clock.h"
#include "platform/keyboard_ring.h"
#include "platform/kit_state/image_library_state.h"
#include "platform/kit_state/pending_pages.h"
#include "platform/kit_state/speaker_state.h"
#include "platform/kit_state/video_state.h"
#include "platform/pacing.h"
#include "platform/random.h"
#include "platform/session_recorder.h"

void kit_reset() {
    // The assignment also puts visual_version back to 0.
    video = VideoState{};
    pages_reset();
    // Also drops a pending close and a scan code still owed to console input.
    keyboard_ring_reset();
    speaker_reset();
    // Frees all slots, so the next successful img_open returns handle 1.
    image_library_reset();
    // A carried 0.9 us would make a following 0.2 us charge a whole microsecond.
    pacing_reset();
    emulated_clock_reset();
    recording_reset();
    random_reset();
}
