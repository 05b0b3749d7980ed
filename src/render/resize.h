// A target being resized (a window dragged by its edge) passes through many
// sizes, each held for a frame or two. Rasters made for each would cost more
// than the frame and leave their pages behind; instead, while the size keeps
// changing, artwork is painted from the rasters already held, scaled, and once
// the size has been still for a moment the rasters of the sizes passed
// through are given up and the target is drawn again with exact ones.
#pragma once

#include "render/render.h"

namespace lesson {

class ResizeSettling {
public:
    // How long the size must stay unchanged before exact rasters are made.
    static constexpr double kStillMs = 200;

    explicit ResizeSettling(Renderer& renderer) : renderer_(renderer) {}

    // The target is `width` x `height` from `nowMs` on. The first size is
    // drawn exact at once; a change after it starts (or continues) a resize.
    void sized(int width, int height, double nowMs);
    // Called at every turn of the loop: true once, when a resize has ended
    // (the size unchanged for kStillMs); the whole target is then to be drawn
    // again, and it is drawn with rasters made for its size.
    bool settle(double nowMs);
    bool resizing() const { return resizing_; }

private:
    Renderer& renderer_;
    int width_ = 0, height_ = 0;
    double changedMs_ = 0;
    bool resizing_ = false;
};

}  // namespace lesson
