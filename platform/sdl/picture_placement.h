// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 640 x 350 picture goes in a window: shown with the 4:3 shape of the screen it was
// drawn for, as large as fits, centred.
#pragma once

// How the picture is enlarged to the window.
enum class ScaleMode {
    sharp,    // the smallest whole-number nearest-neighbour enlargement, smoothed down to fit
    integer,  // the height a whole multiple of 350 lines, the width following the 4:3 shape
    smooth,   // plain linear scaling of the page
};

struct PicturePlacement {
    int x, y, width, height;  // the 4:3 picture in the window's pixels; the rest stays black
    // Whole-number factors of the nearest-neighbour enlargement that the picture is drawn from:
    // the smallest at least as large as the picture, so the final smoothing only ever shrinks
    // (1 and 1 when smooth).
    int prescale_x, prescale_y;
    bool operator==(const PicturePlacement&) const = default;
};

PicturePlacement place_picture(int window_width, int window_height,
                               ScaleMode mode = ScaleMode::sharp);

struct WindowSize {
    int width, height;
    bool operator==(const WindowSize&) const = default;
};

// The window's size at start-up for a desktop of this usable size: 640 x 480 times the largest
// half-step factor that leaves a good margin, never less than 1.
WindowSize default_window_size(int desktop_width, int desktop_height);
