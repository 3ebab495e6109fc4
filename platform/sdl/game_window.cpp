// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/game_window.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/default_palette.h"
#include "platform/gfx.h"
#include "platform/screen_pages.h"
#include "platform/sdl/picture_placement.h"
#include "platform/sdl/sharp_picture.h"
#include "platform/sdl/x_connection.h"

namespace {

// Shows the 16-colour page in an SDL window by one of two paths, chosen in create(): pixels drawn
// straight into the window's surface where SDL would render in software, otherwise a page texture
// enlarged through a second texture. Events and mode changes only set damaged_; needs_present()
// looks at it and at the page version, and present() takes note of both and draws. After
// hold_picture() a copy is drawn in place of the live page. create() has to succeed before events
// are handled, since it fills in the window size that they update.
constexpr const char* TITLE = "Vorka";
constexpr int MINIMUM_WIDTH = 320;
constexpr int MINIMUM_HEIGHT = 240;
constexpr int DEFAULT_REFRESH_HZ = 60;
// The sharp enlargement stops here (3840 x 2100, 32 MB); a larger picture is smoothed up from it,
// so that the texture's memory stays bounded at any window size.
constexpr int LARGEST_PRESCALE = 6;

// The page as ARGB, into rows `pitch` bytes apart.
void write_argb(const PagePixels& page, uint8_t* rows, int pitch) {
    std::array<uint32_t, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = argb(DEFAULT_PALETTE[i]);
    }
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < GFX_WIDTH; ++x) {
            // The mask keeps the index within the sixteen colours: a page byte of 0x1F draws as
            // colour 15.
            row[x] = colours[page[y][x] & 15];
        }
    }
}

// Both formats keep red, green and blue in the same bits and differ only in the use of the top
// byte, so the same ARGB values suit either.
bool is_one_pass_format(uint32_t format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Whether the renderer draws in software into the window's own 32-bit pixels, which the picture
// can then be drawn into in one pass without it.
bool drawn_in_one_pass(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
           std::string_view(info.name) == "software" &&
           is_one_pass_format(SDL_GetWindowPixelFormat(window));
}

SDL_Renderer* make_renderer(SDL_Window* window) {
    // Vsync if the display offers it; a renderer without it still works.
    constexpr uint32_t TARGETS = SDL_RENDERER_TARGETTEXTURE;
    // Both tries ask for target textures, since present() enlarges the page by drawing into one.
    for (const uint32_t flags : {TARGETS | SDL_RENDERER_PRESENTVSYNC, TARGETS}) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) {
            return renderer;
        }
    }
    return nullptr;
}

}  // namespace

bool GameWindow::create() {
    if (window_ != nullptr) {
        return true;
    }
    // The size assumed when the query below fails.
    SDL_Rect desktop{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &desktop);
    WindowSize size = settings_.window_size.value_or(default_window_size(desktop.w, desktop.h));
    // Port: a window asked for (an option or the settings file) is never larger than the desktop
    // offers; the window's own pixels would otherwise cost memory without bound.
    size.width = std::clamp(size.width, MINIMUM_WIDTH, std::max(MINIMUM_WIDTH, desktop.w));
    // std::clamp needs its upper limit to be no less than its lower one, hence the inner std::max:
    // a desktop 200 high gives 240 for both.
    size.height = std::clamp(size.height, MINIMUM_HEIGHT, std::max(MINIMUM_HEIGHT, desktop.h));
    // From here on window_size holds a value, which handle() and toggle_full_screen() use without
    // checking.
    settings_.window_size = size;
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        return false;
    }
    watch_x_connection(window_);
    renderer_ = make_renderer(window_);
    // The renderer is made even if it is dropped at once, because its name is what tells whether
    // SDL would draw in software.
    one_pass_ = renderer_ != nullptr && drawn_in_one_pass(window_, renderer_);
    if (one_pass_) {
        // The picture goes straight into the window's pixels, which the renderer would draw into.
        SDL_DestroyRenderer(renderer_);
        // It has to be gone before draw_in_one_pass() asks for the window's surface, as SDL does
        // not allow a renderer and a window surface on the same window.
        renderer_ = nullptr;
    } else {
        page_texture_ = renderer_ == nullptr
                            ? nullptr
                            : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, GFX_WIDTH, GFX_HEIGHT);
        if (page_texture_ == nullptr) {
            // Also reached when no renderer could be made. destroy() skips what is null and clears
            // window_, so create() can be tried again.
            destroy();
            return false;
        }
        // Nearest keeps page pixels as hard-edged blocks when they are enlarged.
        SDL_SetTextureScaleMode(page_texture_, SDL_ScaleModeNearest);
    }
    SDL_SetWindowMinimumSize(window_, MINIMUM_WIDTH, MINIMUM_HEIGHT);
    measure_refresh();
    damaged_ = true;
    return true;
}

void GameWindow::show() {
    if (window_ != nullptr) {
        SDL_ShowWindow(window_);
        // Full screen once shown: a hidden window is not put there on every desktop.
        if (settings_.full_screen) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            SDL_ShowCursor(SDL_DISABLE);
        }
        damaged_ = true;
    }
}

void GameWindow::destroy() {
    // Textures go before the renderer, which would free them itself and leave the pointers
    // dangling, and the renderer goes before its window.
    destroy_textures();
    if (page_texture_ != nullptr) {
        SDL_DestroyTexture(page_texture_);
        page_texture_ = nullptr;
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    forget_window_pixels();
}

// Lets go of the SDL objects without destroying them, so a later destroy() makes no SDL call for
// them. The old prescale values may stay, as make_textures() looks at the texture pointer first.
void GameWindow::abandon() {
    scaled_texture_ = nullptr;
    page_texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    forget_window_pixels();
}

// An empty on_screen_ makes the next one-pass drawing a whole one. The surface belongs to SDL, so
// its pointer is only cleared, not freed.
void GameWindow::forget_window_pixels() {
    on_screen_ = nullptr;
    drawn_surface_ = nullptr;
}

void GameWindow::destroy_textures() {
    if (scaled_texture_ != nullptr) {
        SDL_DestroyTexture(scaled_texture_);
        scaled_texture_ = nullptr;
    }
    prescale_x_ = 0;
    prescale_y_ = 0;
}

void GameWindow::handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                // The new display may refresh at another rate.
                measure_refresh();
                damaged_ = true;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Only a windowed size is remembered, so that leaving full screen has one to go
                // back to.
                if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
                    SDL_GetWindowSize(window_, &settings_.window_size->width,
                                      &settings_.window_size->height);
                }
                damaged_ = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                damaged_ = true;
                break;
            default:
                break;
        }
    } else if (event.type == SDL_RENDER_TARGETS_RESET) {
        // Only the contents of target textures are lost here, and present() fills the enlarged one
        // anew each time, so a redraw is enough.
        damaged_ = true;
    } else if (event.type == SDL_RENDER_DEVICE_RESET) {
        // The textures are gone with the device: the enlarged one is made again when drawn.
        destroy_textures();
        damaged_ = true;
    }
}

void GameWindow::toggle_full_screen() {
    if (window_ == nullptr) {
        return;
    }
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, settings_.window_size->width, settings_.window_size->height);
        SDL_ShowCursor(SDL_ENABLE);
        settings_.full_screen = false;
    } else {
        // Read before the switch, while it is still the windowed size; afterwards it would be that
        // of the desktop.
        SDL_GetWindowSize(window_, &settings_.window_size->width, &settings_.window_size->height);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(SDL_DISABLE);
        settings_.full_screen = true;
    }
    damaged_ = true;
}

// While a picture is held, changes to the live page do not count and only damage asks for a
// redraw.
bool GameWindow::needs_present() const {
    return window_ != nullptr &&
           (damaged_ || (held_page_ == nullptr && shown_version_ != visual_page_version()));
}

void GameWindow::hold_picture() {
    held_page_ = std::make_unique<PageCopy>();
    // Copied from the live page and not from shown_page(), so a second call replaces the held
    // picture with the current one.
    std::memcpy(held_page_->pixels, page_pixels(visual_page()), sizeof(PagePixels));
    damaged_ = true;
}

void GameWindow::set_title(const char* title) {
    if (window_ != nullptr) {
        SDL_SetWindowTitle(window_, title);
    }
}

const PagePixels& GameWindow::shown_page() const {
    return held_page_ != nullptr ? held_page_->pixels : page_pixels(visual_page());
}

void GameWindow::write_page_texture() {
    void* texels = nullptr;
    int pitch = 0;
    // SDL chooses the pitch, which may be more than the bytes of one row, so write_argb() steps by
    // it.
    if (SDL_LockTexture(page_texture_, nullptr, &texels, &pitch) == 0) {
        write_argb(shown_page(), static_cast<uint8_t*>(texels), pitch);
        SDL_UnlockTexture(page_texture_);
    }
}

void GameWindow::draw_in_one_pass(bool whole) {
    // Asked for at each drawing, because a resize makes SDL replace the surface and the old
    // pointer invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || !is_one_pass_format(surface->format->format)) {
        return;
    }
    const PagePixels& page = shown_page();
    // The pixels are the window's own: they keep what was drawn, unless the surface is new.
    whole = whole || on_screen_ == nullptr || surface != drawn_surface_ ||
            surface->w != drawn_width_ || surface->h != drawn_height_;
    ChangedRows changed{};
    // Marks the page rows that differ from the last drawing. For a whole drawing the marks stay
    // false and are not used, as a null pointer is passed in their place.
    for (size_t y = 0; y < changed.size() && !whole; ++y) {
        changed[y] = std::memcmp(page[y], on_screen_->pixels[y], GFX_WIDTH) != 0;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    const PicturePlacement place = place_picture(surface->w, surface->h, settings_.scale);
    const std::vector<RowSpan> drawn = draw_sharp_picture(
        page, place, std::min(place.prescale_x, LARGEST_PRESCALE),
        std::min(place.prescale_y, LARGEST_PRESCALE), static_cast<uint32_t*>(surface->pixels),
        surface->pitch, surface->w, surface->h, whole ? nullptr : &changed);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (on_screen_ == nullptr) {
        on_screen_ = std::make_unique<PageCopy>();
    }
    // Noted only after the drawing. The early returns above leave the old copy in place, so the
    // next comparison is still against what was last drawn.
    std::memcpy(on_screen_->pixels, page, sizeof(PagePixels));
    drawn_surface_ = surface;
    drawn_width_ = surface->w;
    drawn_height_ = surface->h;
    std::vector<SDL_Rect> rows;
    for (const RowSpan& span : drawn) {
        // A span of 12 rows from row 100 becomes a rectangle at 0, 100, as wide as the surface and
        // 12 high.
        rows.push_back({0, span.first, surface->w, span.count});
    }
    if (!rows.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rows.data(), static_cast<int>(rows.size()));
    }
}

bool GameWindow::make_textures(int prescale_x, int prescale_y) {
    prescale_x = std::min(prescale_x, LARGEST_PRESCALE);
    prescale_y = std::min(prescale_y, LARGEST_PRESCALE);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // A limit of 0 is taken as none given. The page is 640 wide, so a limit of 2048 allows a
    // factor of 3; the inner std::max keeps the factor at 1 or more.
    if (info.max_texture_width > 0) {
        prescale_x = std::min(prescale_x, std::max(1, info.max_texture_width / GFX_WIDTH));
        prescale_y = std::min(prescale_y, std::max(1, info.max_texture_height / GFX_HEIGHT));
    }
    // Compared after the limits are applied, so windows beyond the largest factor go on sharing
    // one texture.
    if (scaled_texture_ != nullptr && prescale_x == prescale_x_ && prescale_y == prescale_y_) {
        return true;
    }
    destroy_textures();
    scaled_texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          GFX_WIDTH * prescale_x, GFX_HEIGHT * prescale_y);
    if (scaled_texture_ == nullptr) {
        return false;
    }
    // The whole-number enlargement before this is sharp, so the smoothing touches only the step
    // from there to the final size.
    SDL_SetTextureScaleMode(scaled_texture_, SDL_ScaleModeLinear);
    prescale_x_ = prescale_x;
    prescale_y_ = prescale_y;
    return true;
}

void GameWindow::present() {
    if (window_ == nullptr) {
        return;
    }
    // The version and the damage are both taken before drawing, so a change noted later asks for
    // another present.
    shown_version_ = visual_page_version();
    const bool damaged = damaged_;
    damaged_ = false;
    if (one_pass_) {
        draw_in_one_pass(damaged);
        return;
    }
    int width = 0;
    int height = 0;
    // The size in real pixels, which can exceed the window's own size on a high-DPI display.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PicturePlacement place = place_picture(width, height, settings_.scale);
    write_page_texture();
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (make_textures(place.prescale_x, place.prescale_y)) {
        SDL_SetRenderTarget(renderer_, scaled_texture_);
        SDL_RenderCopy(renderer_, page_texture_, nullptr, nullptr);
        // Back to the window before clearing, so that the black fills the borders around the
        // picture.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, scaled_texture_, nullptr, &target);
    } else {
        // Without the enlarged texture the page is stretched straight to its place, with uneven
        // pixel sizes where the factor is not whole.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, page_texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
}

void GameWindow::measure_refresh() {
    SDL_DisplayMode mode{};
    int refresh_hz = DEFAULT_REFRESH_HZ;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
        refresh_hz = mode.refresh_rate;
    }
    // 60 Hz gives 16666 microseconds. A display that reports a rate of 0 keeps the default, so
    // this never divides by zero.
    frame_us_ = 1000000 / refresh_hz;
}
