// The window's pixels. cairo draws straight into the window's own surface (no
// OpenGL, no texture upload), and only the rectangles that changed since the
// last present are drawn and sent to the display.
#pragma once

#include <cairo.h>

#include <functional>

#include "render/render.h"
#include "render/resize.h"

struct SDL_Window;
struct SDL_Surface;

namespace lesson {

class Screen {
public:
    Screen(SDL_Window* window, const AssetStore& assets);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Draws what changed on the stage and shows it; clears the stage's dirty mark.
    void present(Stage& stage);
    // Makes ready what the coming frames will draw while `more()` says there is time.
    void prepareAhead(const Stage& stage, const std::function<bool()>& more);
    // The window's size changed: its surface is made again at the next present.
    void resized();
    // The display lost the window's pixels (uncovered): sends them all again.
    void exposed();
    // True once a resize has ended (its size still for a moment): the stage is
    // then to be drawn again, with rasters made for the new size.
    bool settle();

    // Window coordinates to stage coordinates, through the letterbox.
    void toStage(int wx, int wy, double& x, double& y) const;

    // Whole-window or changed-area draws, for the per-frame timings.
    long lastPixels() const { return lastPixels_; }
    double lastDrawMs() const { return drawMs_; }
    double lastPresentMs() const { return presentMs_; }
    // Taking a new window surface (at a new size), before the draw.
    double lastSurfaceMs() const { return surfaceMs_; }

private:
    bool attach(const Stage& stage);
    void detach();

    SDL_Window* window_;
    Renderer renderer_;
    ResizeSettling resizing_{renderer_};
    SDL_Surface* surface_ = nullptr;       // the window's surface
    SDL_Surface* staging_ = nullptr;       // cairo's pixels when the window's format is not cairo's
    cairo_surface_t* pixels_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0, height_ = 0;
    long lastPixels_ = 0;
    double drawMs_ = 0, presentMs_ = 0, surfaceMs_ = 0;
};

}  // namespace lesson
