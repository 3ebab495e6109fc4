// Where the 640 x 350 picture goes in a window: shown with the 4:3 shape of the screen it was
// drawn for, as large as fits, centred, sharp.
#pragma once

struct PicturePlacement {
    int x, y, width, height;  // the 4:3 picture in the window's pixels; the rest stays black
    // Whole-number factors of the nearest-neighbour enlargement that the picture is drawn from:
    // the smallest at least as large as the picture, so the final smoothing only ever shrinks.
    int prescale_x, prescale_y;
    bool operator==(const PicturePlacement&) const = default;
};

PicturePlacement place_picture(int window_width, int window_height);

struct WindowSize {
    int width, height;
    bool operator==(const WindowSize&) const = default;
};

// The window's size at start-up for a desktop of this usable size: 640 x 480 times the largest
// half-step factor that leaves a good margin, never less than 1.
WindowSize default_window_size(int desktop_width, int desktop_height);
