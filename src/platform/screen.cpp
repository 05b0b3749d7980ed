#include "platform/screen.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include <chrono>
#include <vector>

namespace lesson {

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A window surface at a new size is new memory. Its pages are taken all at
// once here rather than one fault at a time under the first draw: while the
// window is dragged (a new surface at every size) that costs several ms a
// frame on a busy machine. A kernel without MADV_POPULATE_WRITE (before 5.14)
// refuses the advice, and the pages come as they are written, as before.
void populate(void* pixels, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::uintptr_t from = reinterpret_cast<std::uintptr_t>(pixels) & ~(page - 1);
    std::uintptr_t to = reinterpret_cast<std::uintptr_t>(pixels) + bytes;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)pixels;
    (void)bytes;
#endif
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

Screen::Screen(SDL_Window* window, const AssetStore& assets) : window_(window), renderer_(assets) {}

Screen::~Screen() { detach(); }

void Screen::detach() {
    if (cr_) cairo_destroy(cr_);
    if (pixels_) cairo_surface_destroy(pixels_);
    if (staging_) SDL_FreeSurface(staging_);
    cr_ = nullptr;
    pixels_ = nullptr;
    staging_ = nullptr;
    surface_ = nullptr;  // owned by the window
    width_ = height_ = 0;
}

bool Screen::attach(const Stage& stage) {
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_ || surface_->w <= 0 || surface_->h <= 0) return false;
    width_ = surface_->w;
    height_ = surface_->h;
    populate(surface_->pixels, std::size_t(surface_->pitch) * std::size_t(height_));
    // cairo's RGB24 is 32-bit xRGB in native order: SDL's RGB888 or ARGB8888.
    Uint32 f = surface_->format->format;
    SDL_Surface* target = surface_;
    if (f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888);
        if (!staging_) return false;
        target = staging_;
    }
    pixels_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(target->pixels), CAIRO_FORMAT_RGB24,
                                                  width_, height_, target->pitch);
    cr_ = cairo_create(pixels_);
    // While the size keeps changing the picture held from before is drawn
    // scaled; the exact one once the size is still (settle).
    resizing_.sized(stage, width_, height_, nowMs());
    return true;
}

bool Screen::settle() { return resizing_.settle(nowMs()); }

void Screen::resized() { detach(); }

void Screen::exposed() {
    if (surface_) SDL_UpdateWindowSurface(window_);
}

void Screen::present(Stage& stage) {
    stage.clearDirty();
    // A new surface has no picture yet: the renderer then draws it whole.
    bool fresh = !surface_;
    auto taken = std::chrono::steady_clock::now();
    if (fresh && !attach(stage)) return;
    surfaceMs_ = fresh ? msSince(taken) : 0;
    std::size_t dropped = renderer_.art().droppedBytes();
    auto start = std::chrono::steady_clock::now();
    std::vector<PixelRect> rects = resizing_.drawChanges(cr_, stage);
    cairo_surface_flush(pixels_);
    drawMs_ = msSince(start);
    lastPixels_ = 0;
    if (rects.empty()) {
        presentMs_ = 0;
        return;
    }
    start = std::chrono::steady_clock::now();
    std::vector<SDL_Rect> sdl;
    for (const PixelRect& r : rects) {
        sdl.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        lastPixels_ += r.area();
    }
    if (staging_)
        for (SDL_Rect& r : sdl) {
            SDL_Rect to = r;
            SDL_BlitSurface(staging_, &r, surface_, &to);
        }
    SDL_UpdateWindowSurfaceRects(window_, sdl.data(), int(sdl.size()));
    presentMs_ = msSince(start);
    // Buffers of an earlier window size, or rasters the cache gave up, leave
    // free pages in the heap that the allocator keeps unless asked. While the
    // size keeps changing nothing of the heap is given up: the time is saved
    // for the frames, and the end of the resize asks.
    if ((fresh && !resizing_.resizing()) || renderer_.art().droppedBytes() != dropped) malloc_trim(0);
}

void Screen::prepareAhead(const Stage& stage, const std::function<bool()>& more) {
    if (surface_) resizing_.prepareAhead(stage, more);
}

void Screen::toStage(int wx, int wy, double& x, double& y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    int fw = width_ > 0 ? width_ : ww, fh = height_ > 0 ? height_ : wh;
    double px = wx * double(fw) / ww, py = wy * double(fh) / wh;
    cairo_matrix_t m = stageToTarget(fw, fh);
    cairo_matrix_invert(&m);
    x = px;
    y = py;
    cairo_matrix_transform_point(&m, &x, &y);
}

}  // namespace lesson
