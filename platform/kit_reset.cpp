#include "platform/kit_reset.h"

#include <cstring>

#include "platform/keyboard_ring.h"
#include "platform/pacing.h"
#include "platform/private/image_library_state.h"
#include "platform/private/speaker_state.h"
#include "platform/private/video_state.h"
#include "platform/random.h"

void kit_reset() {
    video = VideoState{};
    std::memset(video_pages, 0, sizeof video_pages);
    keyboard_ring_reset();
    speaker_reset();
    image_library_reset();
    pacing_reset();
    random_seed(1);
}
