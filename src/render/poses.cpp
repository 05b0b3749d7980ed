// The poses of artwork in motion: its upright raster resampled under one
// whole device matrix, made for a frame (or ahead of it, between ticks) and
// kept, in a small store of their own, for a frame or two.
#include <cmath>
#include <cstdio>
#include <utility>

#include "render/artwork.h"

namespace lesson {

void ArtCache::dropPose(std::list<Pose>::iterator it) {
    poseBytes_ -= it->bytes;
    posesDropped_ += it->bytes;
    poseByKey_.erase(it->key);
    cairo_surface_destroy(it->surface);
    poses_.erase(it);
    // Counted as given up once the motion is over (the heap is then worth
    // trimming), not at every frame of it.
    if (poses_.empty()) dropped_ += std::exchange(posesDropped_, 0);
}

void ArtCache::endFrame() {
    ++frame_;
    madeThisFrame_ = false;
    while (!poses_.empty() && poses_.back().frame + 1 < frame_) dropPose(std::prev(poses_.end()));
}

const ArtCache::Pose* ArtCache::pose(const std::string& asset, Parsed& p, const cairo_matrix_t& device,
                                     double rasterScale, bool ahead) {
    // Keyed by the matrix's exact bits: a pose made ahead is used only by a
    // frame that would have made the very same one.
    char key[700];
    std::snprintf(key, sizeof key, "%s@%a,%a,%a,%a,%a,%a;%a", asset.c_str(), device.xx, device.yx, device.xy,
                  device.yy, device.x0, device.y0, rasterScale);
    if (auto it = poseByKey_.find(key); it != poseByKey_.end()) {
        it->second->frame = frame_;
        poses_.splice(poses_.begin(), poses_, it->second);
        return &poses_.front();
    }
    cairo_matrix_t upright;
    cairo_matrix_init_scale(&upright, rasterScale, rasterScale);
    const Raster* r = raster(asset, p, upright, ahead);
    if (!r) return nullptr;
    // The raster's pixels to the device: user units are the raster's pixels
    // scaled back, its corner at (ox, oy).
    cairo_matrix_t toDevice;
    cairo_matrix_init_translate(&toDevice, r->ox, r->oy);
    cairo_matrix_t unscale;
    cairo_matrix_init_scale(&unscale, 1 / rasterScale, 1 / rasterScale);
    cairo_matrix_multiply(&toDevice, &toDevice, &unscale);
    cairo_matrix_multiply(&toDevice, &toDevice, &device);
    cairo_surface_t* from = pixels(*r);
    double w = cairo_image_surface_get_width(from), h = cairo_image_surface_get_height(from);
    auto [minX, minY, maxX, maxY] = extent(w, h, toDevice);
    if (maxX - minX > 8192 || maxY - minY > 8192) {
        cairo_surface_destroy(from);
        return nullptr;
    }
    // Bilinear samples reach half a pixel past the corners' hull.
    int x0 = int(std::floor(minX)) - 1, y0 = int(std::floor(minY)) - 1;
    int x1 = int(std::ceil(maxX)) + 1, y1 = int(std::ceil(maxY)) + 1;
    if (ahead) {
        // Made ahead, a pose takes the room of those already drawn, never of
        // one made for the coming frame.
        std::size_t need = std::size_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, x1 - x0)) * (y1 - y0);
        while (poseBytes_ + need > kPoseBudget && !poses_.empty() && poses_.back().frame < frame_)
            dropPose(std::prev(poses_.end()));
        if (poseBytes_ + need > kPoseBudget) {
            cairo_surface_destroy(from);
            return nullptr;
        }
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    cairo_t* sc = cairo_create(s);
    cairo_translate(sc, -x0, -y0);
    cairo_transform(sc, &device);
    cairo_scale(sc, 1 / rasterScale, 1 / rasterScale);
    cairo_set_source_surface(sc, from, r->ox, r->oy);
    cairo_pattern_set_filter(cairo_get_source(sc), CAIRO_FILTER_BILINEAR);
    cairo_paint(sc);
    cairo_destroy(sc);
    cairo_surface_destroy(from);
    std::size_t bytes = std::size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
    poses_.push_front({key, s, x0, y0, bytes, frame_});
    poseByKey_[key] = poses_.begin();
    poseBytes_ += bytes;
    while (poseBytes_ > kPoseBudget && poses_.size() > 1) dropPose(std::prev(poses_.end()));
    return &poses_.front();
}

void ArtCache::preparePose(const std::string& asset, const cairo_matrix_t& device, double rasterScale) {
    Parsed& p = parsed(asset);
    if (p.handle && p.w > 0 && p.h > 0 && rasterScale > 0) pose(asset, p, device, rasterScale, true);
}

}  // namespace lesson
