#include "platform/kit_reset.h"

#include "platform/emulated_clock.h"
#include "platform/keyboard_ring.h"
#include "platform/pacing.h"
#include "platform/private/image_library_state.h"
#include "platform/private/speaker_state.h"
#include "platform/private/video_state.h"
#include "platform/random.h"
#include "platform/session_recorder.h"

void kit_reset() {
    video = VideoState{};
    keyboard_ring_reset();
    speaker_reset();
    image_library_reset();
    pacing_reset();
    emulated_clock_reset();
    recording_reset();
    random_seed(1);
}
