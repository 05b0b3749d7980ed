// A target being resized (a window dragged by its edge) passes through many
// sizes, each held for a frame or two. Drawing each exactly would make rasters
// and glyphs for every one of them, at more than a frame's cost and with their
// pages left behind. Instead, while the size keeps changing, the stage is drawn
// exactly at the size the resize started from (the held picture, with the
// rasters and glyphs already held) and that picture is painted scaled onto the
// target, so every frame shows the stage as it is, in its place, only
// resampled. Once the size has been still for a moment the rasters of the old
// size are given up and the target is drawn with exact ones; back at the size
// it started from, the held picture is already exact and nothing is made.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "render/render.h"

namespace lesson {

// Pixels for a target whose size changes often: the memory only grows, so a
// target passing through many sizes allocates once, not at every size.
class FramePixels {
public:
    FramePixels() = default;
    ~FramePixels();
    FramePixels(const FramePixels&) = delete;
    FramePixels& operator=(const FramePixels&) = delete;

    // An RGB24 surface of `width` x `height` over the kept memory, which grows
    // when it is too small; what it holds is undefined until drawn. The surface
    // returned before is given up (no reference to it may be kept).
    // Null when the memory cannot be had.
    cairo_surface_t* at(int width, int height);
    cairo_surface_t* surface() const { return surface_; }
    std::size_t capacity() const { return capacity_; }
    // Gives the memory back.
    void release();

private:
    unsigned char* data_ = nullptr;
    std::size_t capacity_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

class ResizeSettling {
public:
    // How long the size must stay unchanged before exact rasters are made:
    // longer than the gaps between the sizes of a drag (a frame or two, up to
    // about 100 ms when the hand slows), short enough that the crisp picture
    // follows the release of the edge without a wait one notices.
    static constexpr double kStillMs = 200;

    explicit ResizeSettling(Renderer& renderer) : renderer_(renderer) {}
    ResizeSettling(const ResizeSettling&) = delete;
    ResizeSettling& operator=(const ResizeSettling&) = delete;

    // The target is a new surface of `width` x `height` (nothing drawn on it)
    // from `nowMs` on, showing `stage`. The first size is drawn exact at once;
    // a different one after it starts (or continues) a resize, and the held
    // picture is drawn from the stage as it stands. The same size again only
    // means the next draw paints the whole target.
    void sized(const Stage& stage, int width, int height, double nowMs);
    // Called at every turn of the loop: true once, when a resize has ended
    // (the size unchanged for kStillMs); the target is then to be drawn again,
    // and it is drawn exact.
    bool settle(double nowMs);
    bool resizing() const { return phase_ == Phase::Resizing; }

    // Draws the stage on the target, which holds what the previous call drew,
    // only where the picture changed (as Renderer::drawChanges); returns the
    // rectangles painted. While resizing, the whole target when anything changed.
    std::vector<PixelRect> drawChanges(cairo_t* cr, const Stage& stage);
    // Draws the whole target (the headless driver's frames).
    void draw(cairo_t* cr, const Stage& stage);
    // The same, a band of rows at a time, as Renderer::drawInBands.
    void drawInBands(cairo_surface_t* band, const Stage& stage, const std::function<bool(int y0, int rows)>& take);
    // Makes ready what the coming frames need, at the size they are drawn at.
    bool prepareAhead(const Stage& stage, const std::function<bool()>& more);

    // The size the stage is drawn at exactly: the held picture's while
    // resizing, else the target's.
    int exactWidth() const { return exactWidth_; }
    int exactHeight() const { return exactHeight_; }
    // The held picture's memory (0 when none is held).
    std::size_t heldBytes() const { return held_.capacity(); }

private:
    enum class Phase {
        Steady,    // drawn exact at the target's size; nothing held
        Resizing,  // the held picture, scaled
        Returned,  // still again at the held size: the held picture is exact there
    };
    // Paints the held picture onto the whole target, scaled stage to stage,
    // the letterbox bands black; the current matrix maps the target's pixels.
    void paintHeld(cairo_t* cr) const;
    // Draws the whole stage exactly into the held picture, at its own size.
    void redrawHeld(const Stage& stage);
    // Leaves the held picture (after the target has its exact picture).
    void endHeld();

    Renderer& renderer_;
    Phase phase_ = Phase::Steady;
    int width_ = 0, height_ = 0;            // the target's size
    int exactWidth_ = 0, exactHeight_ = 0;  // the size the stage is drawn at exactly
    double changedMs_ = 0;
    bool targetFresh_ = false;  // the target holds nothing yet
    FramePixels held_;
};

}  // namespace lesson
