// The rasters the artwork cache keeps: their budget, which go first when room
// is needed (ordinary before lasting, least recently used first, never what is
// shown), the rasters' keys, and room made for a raster prepared ahead.
#include "render/artwork.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace lesson {

std::size_t ArtCache::budgetFor(int width, int height) {
    // The stage's pixels at this target (it is letterboxed to its aspect ratio).
    double scale = std::max(0.0, std::min(width / 1024.0, height / 768.0));
    double stageBytes = 1024 * scale * 768 * scale * 4;
    // A screen's pictures and the next screen's, made ready while the first's
    // are still held (a summary page's picture is up to two thirds of the
    // stage); the backdrop under them is kept packed, a small part of that.
    double wanted = 1.5 * stageBytes;
    return std::size_t(std::clamp(wanted, double(kDefaultBudget), double(kLargestBudget)));
}

void ArtCache::setBudget(std::size_t bytes) {
    budget_ = bytes;
    trim(1);
}

void ArtCache::dropRasters() {
    while (!rasters_.empty()) dropRaster(std::prev(rasters_.end()));
    madeBefore_.clear();
}

std::list<ArtCache::Raster>::iterator ArtCache::dropRaster(std::list<Raster>::iterator it) {
    bytes_ -= it->bytes;
    if (it->lasting) lastingBytes_ -= it->bytes;
    dropped_ += it->bytes;
    byKey_.erase(it->key);
    if (it->surface) cairo_surface_destroy(it->surface);
    return rasters_.erase(it);
}

void ArtCache::trim(std::size_t keep) {
    // Lasting rasters over two thirds of the budget become ordinary again, the
    // least recently used first, so they cannot hold the whole budget between them.
    for (auto it = rasters_.end(); lastingBytes_ > budget_ / 3 * 2 && it != rasters_.begin();) {
        --it;
        if (it->lasting) {
            it->lasting = false;
            lastingBytes_ -= it->bytes;
        }
    }
    // The ordinary rasters first, least recently used first; never the `keep` most recent.
    std::size_t kept = std::min(keep, rasters_.size()), position = rasters_.size();
    for (auto it = rasters_.end(); bytes_ > budget_ && position > kept;) {
        --it;
        --position;
        if (!it->lasting) it = dropRaster(it);
    }
    while (bytes_ > budget_ && rasters_.size() > kept) dropRaster(std::prev(rasters_.end()));
}

void ArtCache::used(Raster& r) {
    if (r.epoch != epoch_ && !r.lasting) {
        r.lasting = true;
        lastingBytes_ += r.bytes;
    }
    r.epoch = epoch_;
}

std::string ArtCache::rasterKey(const std::string& asset, const cairo_matrix_t& linear) {
    char key[600];
    std::snprintf(key, sizeof key, "%s@%.4f,%.4f,%.4f,%.4f", asset.c_str(), linear.xx, linear.yx, linear.xy,
                  linear.yy);
    return key;
}

bool ArtCache::holds(const std::string& asset, const cairo_matrix_t& device) const {
    cairo_matrix_t linear = device;
    linear.x0 = linear.y0 = 0;
    return byKey_.count(rasterKey(asset, linear)) > 0;
}

bool ArtCache::holdsLasting(const std::string& asset, const cairo_matrix_t& device) const {
    cairo_matrix_t linear = device;
    linear.x0 = linear.y0 = 0;
    auto it = byKey_.find(rasterKey(asset, linear));
    return it != byKey_.end() && it->second->lasting;
}

void ArtCache::beginShown() { ++shownRound_; }

void ArtCache::keepShown(const std::string& asset, const cairo_matrix_t& device) {
    cairo_matrix_t linear = device;
    linear.x0 = linear.y0 = 0;
    if (auto it = byKey_.find(rasterKey(asset, linear)); it != byKey_.end()) it->second->shownRound = shownRound_;
}

bool ArtCache::makeRoomAhead(std::size_t need) {
    if (shownRound_ == 0 || need > budget_) return false;
    // Not lasting, not shown, and not used by the last frame (a moving
    // artwork's upright raster, which its poses are made from).
    // Lasting ones the target does not show come after the ordinary ones.
    auto spare = [&](const Raster& r, bool lasting) {
        return r.lasting == lasting && r.shownRound != shownRound_ && r.frame + 1 < frame_;
    };
    std::size_t free = 0;
    for (const Raster& r : rasters_)
        if (spare(r, false) || spare(r, true)) free += r.bytes;
    if (bytes_ - free + need > budget_) return false;
    for (bool lasting : {false, true})
        for (auto it = rasters_.end(); bytes_ + need > budget_ && it != rasters_.begin();) {
            --it;
            if (spare(*it, lasting)) it = dropRaster(it);
        }
    return true;
}

}  // namespace lesson
