/*
 * Draws SVG assets through two caches: parsed documents by asset name, and rasters by asset name
 * and scale. A draw first looks up the parsed document, then copies a raster or falls back to
 * vector rendering. The raster list is kept in order of use, so its front is the picture being
 * drawn and its back the next to be dropped.
 */
#include "platform/artwork.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>

namespace lesson {

namespace {
constexpr size_t kMaxRasters = 96;
}

ArtCache::~ArtCache() {
    for (Raster& r : rasters_) cairo_surface_destroy(r.surface);
    for (auto& [name, p] : parsed_)
        if (p.handle) g_object_unref(p.handle);
}

ArtCache::Parsed& ArtCache::parsed(const std::string& asset) {
    auto it = parsed_.find(asset);
    if (it != parsed_.end()) return it->second;
    // An asset that is missing or does not parse is stored too, with a null handle and size 0 x 0,
    // so it is not tried again.
    Parsed p;
    Bytes b = assets_.find(asset);
    if (!b.empty()) {
        p.handle = rsvg_handle_new_from_data(b.data(), b.size(), nullptr);
        if (p.handle) {
            gdouble w = 0, h = 0;
            if (!rsvg_handle_get_intrinsic_size_in_pixels(p.handle, &w, &h)) {
                RsvgRectangle ink, logical;
                rsvg_handle_get_geometry_for_element(p.handle, nullptr, &ink, &logical, nullptr);
                w = logical.width;
                h = logical.height;
            }
            p.w = w;
            p.h = h;
        }
    }
    return parsed_.emplace(asset, p).first->second;
}

void ArtCache::size(const std::string& asset, double& w, double& h) {
    Parsed& p = parsed(asset);
    w = p.w;
    h = p.h;
}

void ArtCache::drawVector(cairo_t* cr, Parsed& p) {
    RsvgRectangle viewport{0, 0, p.w, p.h};
    rsvg_handle_render_document(p.handle, cr, &viewport, nullptr);
}

void ArtCache::draw(cairo_t* cr, const std::string& asset) {
    Parsed& p = parsed(asset);
    if (!p.handle || p.w <= 0 || p.h <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Rotated or mirrored artwork (only while it animates) is drawn as vectors.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return drawVector(cr, p);

    // The scale is part of the key to four decimals; position is not, so moving a picture reuses
    // its raster.
    char key[512];
    std::snprintf(key, sizeof key, "%s@%.4f,%.4f", asset.c_str(), m.xx, m.yy);
    auto it = rasters_.begin();
    for (; it != rasters_.end(); ++it)
        if (it->key == key) break;
    if (it == rasters_.end()) {
        // Rounded up with one spare pixel: a width of 100 at scale 1.5 gives 151.
        int pw = int(std::ceil(p.w * m.xx)) + 1, ph = int(std::ceil(p.h * m.yy)) + 1;
        if (pw > 8192 || ph > 8192) return drawVector(cr, p);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cairo_t* sc = cairo_create(s);
        cairo_scale(sc, m.xx, m.yy);
        drawVector(sc, p);
        cairo_destroy(sc);
        rasters_.push_front({key, s});
        // The new raster is at the front, so dropping the back cannot remove the one about to be
        // painted.
        if (rasters_.size() > kMaxRasters) {
            cairo_surface_destroy(rasters_.back().surface);
            rasters_.pop_back();
        }
    } else if (it != rasters_.begin()) {
        // Moves the node without copying it, so the surface keeps its single owner.
        rasters_.splice(rasters_.begin(), rasters_, it);
    }
    cairo_surface_t* s = rasters_.front().surface;
    // Place the raster on whole device pixels so it is copied, not resampled.
    double dx = std::round(m.x0), dy = std::round(m.y0);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, s, dx, dy);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace lesson
