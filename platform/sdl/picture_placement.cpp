// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/picture_placement.h"

#include <algorithm>

#include "platform/gfx.h"

namespace {

// Fits a 4:3 rectangle into the window with whole-number arithmetic, centres it and works out the
// enlargement factors for the scale mode. A separate calculation picks the start-up window in half
// steps of 640 x 480. Both depend on their arguments and these constants alone.
constexpr int SHOWN_WIDTH = 640;  // the 4:3 shape of the page as a monitor showed it
constexpr int SHOWN_HEIGHT = 480;
constexpr double DESKTOP_SHARE = 0.85;

int ceil_div(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

PicturePlacement place_picture(int window_width, int window_height, ScaleMode mode) {
    const int room_width = std::max(window_width, 1);
    const int room_height = std::max(window_height, 1);
    int width = room_width;
    int height = width * SHOWN_HEIGHT / SHOWN_WIDTH;
    // The full width is tried first: 1920 x 1080 would need 1440 lines, so the height decides and
    // the picture becomes 1440 x 1080.
    if (height > room_height) {
        height = room_height;
        width = height * SHOWN_WIDTH / SHOWN_HEIGHT;
    }
    // Whole multiples of the page's lines, the largest that fits; a window too small for one
    // keeps the fitted size.
    if (const int lines = height / GFX_HEIGHT; mode == ScaleMode::integer && lines >= 1) {
        // In the same window 1080 / 350 gives 3, so the picture shrinks to 1400 x 1050.
        height = lines * GFX_HEIGHT;
        width = height * SHOWN_WIDTH / SHOWN_HEIGHT;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    const bool enlarged = mode != ScaleMode::smooth;
    return PicturePlacement{(room_width - width) / 2,
                            (room_height - height) / 2,
                            width,
                            height,
                            enlarged ? std::max(1, ceil_div(width, GFX_WIDTH)) : 1,
                            enlarged ? std::max(1, ceil_div(height, GFX_HEIGHT)) : 1};
}

WindowSize default_window_size(int desktop_width, int desktop_height) {
    const double fit = std::min(desktop_width * DESKTOP_SHARE / SHOWN_WIDTH,
                                desktop_height * DESKTOP_SHARE / SHOWN_HEIGHT);
    // Doubling, cutting off and halving rounds down to a half step: a 1920 x 1080 desktop gives
    // 1.9125, then 3 / 2 = 1.5, a window of 960 x 720.
    const double factor = std::max(1.0, static_cast<int>(fit * 2.0) / 2.0);
    return WindowSize{static_cast<int>(SHOWN_WIDTH * factor),
                      static_cast<int>(SHOWN_HEIGHT * factor)};
}
