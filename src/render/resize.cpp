#include "render/resize.h"

namespace lesson {

void ResizeSettling::sized(int width, int height, double nowMs) {
    if (width == width_ && height == height_) return;
    bool first = width_ == 0 && height_ == 0;
    width_ = width;
    height_ = height;
    changedMs_ = nowMs;
    renderer_.art().fitTarget(width, height);
    if (first) return;
    resizing_ = true;
    renderer_.art().setInterim(true);
}

bool ResizeSettling::settle(double nowMs) {
    if (!resizing_ || nowMs - changedMs_ < kStillMs) return false;
    resizing_ = false;
    ArtCache& art = renderer_.art();
    art.setInterim(false);
    // The rasters held were made for the size the resize started from.
    art.dropRasters();
    renderer_.forgetTarget();
    return true;
}

}  // namespace lesson
