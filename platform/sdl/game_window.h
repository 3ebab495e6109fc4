// SPDX-License-Identifier: GPL-2.0-or-later
// The game's window: shows the visual page, 4:3, letter-boxed, sharply scaled, resizable, with a
// desktop full screen that Alt+Enter toggles.
//
// The page is enlarged by whole numbers with nearest-neighbour into a texture, which is then
// smoothed down to the window's pixels: sharp pixels at any size without uneven rows. When the
// renderer would draw in software, there is none: the same picture is computed in one pass
// straight into the window's own pixels (platform/sdl/sharp_picture.h), only its rows that
// changed, and only those are sent to the display.
//
// The window's events (keys, focus lost, closing, resizing) are handled in SdlFrontEnd::handle()
// (sdl_front_end.cpp), not here.
#pragma once

#include <SDL_events.h>
#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>

#include "platform/screen_pages.h"
#include "platform/sdl/picture_placement.h"
#include "platform/sdl/window_settings.h"

class GameWindow {
  public:
    GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow() { destroy(); }

    // The size, full screen and scaling to start with, before create.
    void configure(const WindowSettings& settings) { settings_ = settings; }
    // Full screen, the size out of it and the scaling, as they are now.
    WindowSettings settings() const { return settings_; }

    // Creates the window, hidden, with its renderer; false when the display cannot give them.
    bool create();
    void show();
    void destroy();
    // Forgets the window without asking the display, whose connection is lost: the display has
    // let the window go already, and SDL would wait for it without end.
    void abandon();

    // Notes what a window or renderer event asks of the picture.
    void handle(const SDL_Event& event);
    void toggle_full_screen();

    // From now on the window shows the visual page as it is now, whatever becomes of the pages.
    void hold_picture();
    void set_title(const char* title);

    // The visual page changed since it was last shown, or the window needs it drawn again.
    bool needs_present() const;
    void present();
    // The time between two refreshes of the display the window is on.
    int64_t frame_us() const { return frame_us_; }

  private:
    struct PageCopy {
        PagePixels pixels;
    };

    void measure_refresh();
    // The held picture, or else the visual page.
    const PagePixels& shown_page() const;
    // The shown page into the page texture, through a table of the 16 colours.
    void write_page_texture();
    // The picture drawn into the window's pixels and sent to the display: whole, or the rows
    // that changed since it was last.
    void draw_in_one_pass(bool whole);
    // What the window's pixels hold is no longer known.
    void forget_window_pixels();
    bool make_textures(int prescale_x, int prescale_y);
    void destroy_textures();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* page_texture_ = nullptr;    // the page, one texel a pixel
    SDL_Texture* scaled_texture_ = nullptr;  // the page enlarged by whole numbers
    int prescale_x_ = 0;
    int prescale_y_ = 0;
    // Drawn in one pass, without a renderer: the page the window's pixels show, and those pixels.
    bool one_pass_ = false;
    std::unique_ptr<PageCopy> on_screen_;
    const SDL_Surface* drawn_surface_ = nullptr;
    int drawn_width_ = 0;
    int drawn_height_ = 0;
    uint32_t shown_version_ = 0;
    bool damaged_ = true;
    std::unique_ptr<PageCopy> held_page_;  // the picture held, once it is
    int64_t frame_us_ = 0;
    WindowSettings settings_;  // its window size is the one to go back to from full screen
};
