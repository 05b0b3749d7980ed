#include "render/resize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lesson {

// ------------------------------------------------------------ FramePixels

FramePixels::~FramePixels() { release(); }

cairo_surface_t* FramePixels::at(int width, int height) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0 || height <= 0) return nullptr;
    std::size_t need = std::size_t(stride) * std::size_t(height);
    if (need > capacity_) {
        // Nothing of the old pixels is kept, so no copy: a fresh block.
        std::free(data_);
        data_ = static_cast<unsigned char*>(std::malloc(need));
        capacity_ = data_ ? need : 0;
        if (!data_) return nullptr;
    }
    surface_ = cairo_image_surface_create_for_data(data_, CAIRO_FORMAT_RGB24, width, height, stride);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    return surface_;
}

void FramePixels::release() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
}

// ------------------------------------------------------------ ResizeSettling

void ResizeSettling::sized(const Stage& stage, int width, int height, double nowMs) {
    if (width == width_ && height == height_) {
        // A new surface of the same size (the window shown again).
        if (phase_ == Phase::Steady) renderer_.forgetTarget();
        targetFresh_ = true;
        return;
    }
    bool first = width_ == 0 && height_ == 0;
    width_ = width;
    height_ = height;
    changedMs_ = nowMs;
    targetFresh_ = true;
    if (first) {
        exactWidth_ = width;
        exactHeight_ = height;
        renderer_.art().fitTarget(width, height);
        renderer_.forgetTarget();
        return;
    }
    if (phase_ != Phase::Steady) {
        // Resizing again (or once more after it had come back): the held
        // picture stands as it is, drawn at the same size.
        phase_ = Phase::Resizing;
        return;
    }
    // A resize starts: the stage as it stands, at the size it was drawn at.
    // Every raster and glyph it needs is held already.
    cairo_surface_t* s = held_.at(exactWidth_, exactHeight_);
    if (!s) {
        // No memory for a picture to hold: drawn exact at every size instead.
        exactWidth_ = width;
        exactHeight_ = height;
        renderer_.art().fitTarget(width, height);
        renderer_.forgetTarget();
        return;
    }
    phase_ = Phase::Resizing;
    renderer_.forgetTarget();
    cairo_t* cr = cairo_create(s);
    renderer_.drawChanges(cr, stage, exactWidth_, exactHeight_);
    cairo_destroy(cr);
}

bool ResizeSettling::settle(double nowMs) {
    if (phase_ != Phase::Resizing || nowMs - changedMs_ < kStillMs) return false;
    if (width_ == exactWidth_ && height_ == exactHeight_) {
        // Back where it started: the held picture is exact, and so is every
        // raster held; the next draw copies it.
        phase_ = Phase::Returned;
        return true;
    }
    // The rasters held were made for the size the resize started from: none
    // would be used again at this one.
    ArtCache& art = renderer_.art();
    art.dropRasters();
    art.fitTarget(width_, height_);
    exactWidth_ = width_;
    exactHeight_ = height_;
    renderer_.forgetTarget();
    endHeld();
    return true;
}

void ResizeSettling::endHeld() {
    held_.release();
    phase_ = Phase::Steady;
}

void ResizeSettling::redrawHeld(const Stage& stage) {
    cairo_t* hc = cairo_create(held_.surface());
    renderer_.draw(hc, stage, exactWidth_, exactHeight_);
    cairo_destroy(hc);
    cairo_surface_flush(held_.surface());
    targetFresh_ = false;
}

void ResizeSettling::paintHeld(cairo_t* cr) const {
    cairo_surface_t* held = held_.surface();
    cairo_save(cr);
    cairo_matrix_t m = stageToTarget(width_, height_);
    // The bands first, as an exact frame paints them, then the stage's
    // rectangle from the held picture, its stage mapped onto this one.
    paintLetterboxAndClip(cr, m, width_, height_);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(held);
    // Stage coordinates to the held picture's pixels.
    cairo_matrix_t toHeld = stageToTarget(exactWidth_, exactHeight_);
    cairo_pattern_set_matrix(p, &toHeld);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

std::vector<PixelRect> ResizeSettling::drawChanges(cairo_t* cr, const Stage& stage) {
    if (phase_ == Phase::Steady) return renderer_.drawChanges(cr, stage, width_, height_);
    // The held picture is brought up to date at its own size, exactly.
    cairo_t* hc = cairo_create(held_.surface());
    std::vector<PixelRect> changed = renderer_.drawChanges(hc, stage, exactWidth_, exactHeight_);
    cairo_destroy(hc);
    cairo_surface_flush(held_.surface());
    bool whole = targetFresh_ || !changed.empty();
    targetFresh_ = false;
    if (phase_ == Phase::Returned) {
        // At the held size again: its picture is the exact one, copied as it
        // is; from here the target is drawn on directly, the renderer knowing
        // what it holds.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, held_.surface(), 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
        endHeld();
        return {PixelRect{0, 0, width_, height_}};
    }
    if (!whole) return {};
    paintHeld(cr);
    return {PixelRect{0, 0, width_, height_}};
}

void ResizeSettling::draw(cairo_t* cr, const Stage& stage) {
    if (phase_ == Phase::Steady) {
        renderer_.draw(cr, stage, width_, height_);
        return;
    }
    if (phase_ == Phase::Returned) {
        renderer_.draw(cr, stage, width_, height_);
        endHeld();
        return;
    }
    redrawHeld(stage);
    paintHeld(cr);
}

void ResizeSettling::drawInBands(cairo_surface_t* band, const Stage& stage,
                                  const std::function<bool(int y0, int rows)>& take) {
    if (phase_ != Phase::Resizing) {
        renderer_.drawInBands(band, stage, width_, height_, take);
        if (phase_ == Phase::Returned) endHeld();
        return;
    }
    redrawHeld(stage);
    const int rows = cairo_image_surface_get_height(band);
    for (int y0 = 0; y0 < height_ && rows > 0; y0 += rows) {
        const int n = std::min(rows, height_ - y0);
        cairo_t* cr = cairo_create(band);
        cairo_translate(cr, 0, -y0);
        paintHeld(cr);
        cairo_destroy(cr);
        cairo_surface_flush(band);
        if (!take(y0, n)) break;
    }
}

bool ResizeSettling::prepareAhead(const Stage& stage, const std::function<bool()>& more) {
    return renderer_.prepareAhead(stage, exactWidth_, exactHeight_, more);
}

}  // namespace lesson
