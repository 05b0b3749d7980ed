#include "render/artwork.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace lesson {

namespace {
// A raster whose whole inner rectangle is opaque (a backdrop) is kept as that
// rectangle without alpha: it then paints as a plain copy, several times
// faster than a blend. The partly covered edge pixels it drops are the
// artwork's own antialiased boundary, less than a pixel wide. The rectangle
// is a view of the raster's own pixels (an opaque premultiplied pixel has the
// same bytes in both formats), which keeps the raster alive: no second copy of
// a window-sized backdrop is made.
const cairo_user_data_key_t kViewedRaster{};

cairo_surface_t* opaqueView(cairo_surface_t* s, int x0, int y0, int x1, int y1) {
    cairo_surface_flush(s);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = x0; x < x1; ++x)
            if ((row[x] >> 24) != 0xFF) return nullptr;
    }
    cairo_surface_t* rgb = cairo_image_surface_create_for_data(data + std::size_t(y0) * stride + std::size_t(x0) * 4,
                                                               CAIRO_FORMAT_RGB24, x1 - x0, y1 - y0, stride);
    auto release = [](void* raster) { cairo_surface_destroy(static_cast<cairo_surface_t*>(raster)); };
    if (cairo_surface_status(rgb) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_set_user_data(rgb, &kViewedRaster, s, release) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_reference(s);
        return rgb;
    }
    cairo_surface_destroy(rgb);
    return nullptr;
}
bool keepsVectors(cairo_t* cr) {
    switch (cairo_surface_get_type(cairo_get_target(cr))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING: return true;
    default: return false;
    }
}

void paint(cairo_t* cr, double alpha) {
    if (alpha >= 1) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, alpha);
}
}  // namespace

ArtCache::Extent ArtCache::extent(double x0, double y0, double x1, double y1, const cairo_matrix_t& linear) {
    Extent e{1e18, 1e18, -1e18, -1e18};
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
        cairo_matrix_transform_point(&linear, &x, &y);
        e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
    }
    return e;
}

ArtCache::~ArtCache() {
    for (Raster& r : rasters_)
        if (r.surface) cairo_surface_destroy(r.surface);
    for (Pose& q : poses_) cairo_surface_destroy(q.surface);
    for (auto& [name, p] : parsed_)
        if (p.handle) g_object_unref(p.handle);
}

ArtCache::Parsed& ArtCache::parsed(const std::string& asset) {
    auto it = parsed_.find(asset);
    if (it != parsed_.end()) return it->second;
    Parsed p;
    Bytes b = assets_.find(asset);
    if (!b.empty()) {
        GError* error = nullptr;
        p.handle = rsvg_handle_new_from_data(b.data(), b.size(), &error);
        // The build checks the artwork, so this is a binary assembled by other
        // means: say so once (the parse is kept, failed) and draw without it.
        if (!p.handle) {
            std::string why = error ? error->message : "not SVG";
            std::replace(why.begin(), why.end(), '\n', ' ');
            while (!why.empty() && why.back() == ' ') why.pop_back();
            std::fprintf(stderr, "lesson: cannot read artwork \"%s\" (%s); going on without it\n", asset.c_str(),
                         why.c_str());
        }
        if (error) g_error_free(error);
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

void ArtCache::findCrop(Parsed& p) {
    if (p.cropKnown) return;
    p.cropKnown = true;
    p.x0 = 0, p.y0 = 0, p.x1 = p.w, p.y1 = p.h;
    RsvgRectangle viewport{0, 0, p.w, p.h}, ink{}, logical{};
    if (!rsvg_handle_get_geometry_for_layer(p.handle, nullptr, &viewport, &ink, &logical, nullptr)) return;
    if (!(ink.width > 0 && ink.height > 0)) return;
    // A unit of room around the ink (antialiased edges), inside the box.
    double x0 = std::max(0.0, ink.x - 1), y0 = std::max(0.0, ink.y - 1);
    double x1 = std::min(p.w, ink.x + ink.width + 1), y1 = std::min(p.h, ink.y + ink.height + 1);
    // Only where it saves much: an artwork that fills its box keeps the box
    // (a backdrop stays opaque to its edges).
    if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) < 0.75 * p.w * p.h) p.x0 = x0, p.y0 = y0, p.x1 = x1, p.y1 = y1;
}

void ArtCache::size(const std::string& asset, double& w, double& h) {
    Parsed& p = parsed(asset);
    w = p.w;
    h = p.h;
}

void ArtCache::drawVector(cairo_t* cr, Parsed& p, double alpha) {
    RsvgRectangle viewport{0, 0, p.w, p.h};
    if (alpha >= 1) {
        rsvg_handle_render_document(p.handle, cr, &viewport, nullptr);
        return;
    }
    cairo_push_group(cr);
    rsvg_handle_render_document(p.handle, cr, &viewport, nullptr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

const ArtCache::Raster* ArtCache::raster(const std::string& asset, Parsed& p, const cairo_matrix_t& linear,
                                         bool ahead, bool packable) {
    std::string key = rasterKey(asset, linear);
    if (auto it = byKey_.find(key); it != byKey_.end()) {
        rasters_.splice(rasters_.begin(), rasters_, it->second);
        used(rasters_.front());
        rasters_.front().frame = frame_;
        return &rasters_.front();
    }
    // Only the part of the box the artwork paints is kept: a rule drawn on a
    // canvas the size of the stage is a raster the size of the rule.
    findCrop(p);
    auto [minX, minY, maxX, maxY] = extent(p.x0, p.y0, p.x1, p.y1, linear);
    if (maxX - minX > 8192 || maxY - minY > 8192 || maxX - minX < 0.5 || maxY - minY < 0.5) return nullptr;
    // One pixel of room on every side for antialiased edges.
    double ox = std::floor(minX) - 1, oy = std::floor(minY) - 1;
    int pw = int(std::ceil(maxX) - ox) + 1, ph = int(std::ceil(maxY) - oy) + 1;
    std::size_t need = std::size_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pw)) * ph;
    if (ahead && bytes_ + need > budget_ && !makeRoomAhead(need)) return nullptr;
    if (bytes_ + need > budget_) {
        // Room is made before the raster is: the rasters kept and the one being
        // made never take more than the budget together (at 3840 x 2160 one
        // raster can be a third of it). The ordinary rasters go first, the most
        // recent one too (it has been painted already), before any lasting one.
        std::size_t budget = budget_;
        budget_ = need < budget ? budget - need : 0;
        trim(0);
        budget_ = budget;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* sc = cairo_create(s);
    cairo_translate(sc, -ox, -oy);
    cairo_transform(sc, &linear);
    drawVector(sc, p, 1);
    cairo_destroy(sc);
    std::size_t bytes = std::size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
    // An upright raster may be opaque inside: keep that part without alpha,
    // and packed when that saves much.
    std::shared_ptr<PackedPixels> packed;
    if (linear.xy == 0 && linear.yx == 0) {
        int x0 = int(std::ceil(minX - ox)), y0 = int(std::ceil(minY - oy));
        int x1 = int(std::floor(maxX - ox)), y1 = int(std::floor(maxY - oy));
        if (cairo_surface_t* rgb = opaqueView(s, x0, y0, x1, y1)) {
            cairo_surface_destroy(s);
            s = rgb;
            ox += x0;
            oy += y0;
            constexpr std::size_t kPackedFrom = std::size_t(1) << 20;
            if (packable && bytes >= kPackedFrom) {
                packed = std::make_shared<PackedPixels>();
                if (packed->pack(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                                 cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), bytes / 4)) {
                    cairo_surface_destroy(s);
                    s = nullptr;
                    bytes = packed->bytes();
                } else {
                    packed.reset();
                }
            }
        }
    }
    if (!madeThisFrame_) {
        // Something new is shown: what this frame drew already, made for an
        // earlier picture, outlives the change.
        ++epoch_;
        for (Raster& r : rasters_)
            if (r.frame == frame_) used(r);
    }
    madeThisFrame_ = true;
    ++made_;
    if (madeBefore_[key]++ > 0) ++remade_;
    rasters_.push_front({key, s, std::move(packed), ox, oy, bytes, epoch_, frame_, linear});
    if (ahead) rasters_.front().shownRound = shownRound_;
    byKey_[key] = rasters_.begin();
    bytes_ += bytes;
    trim(1);
    return &rasters_.front();
}

void ArtCache::prepare(const std::string& asset, const cairo_matrix_t& device, double rasterScale) {
    Parsed& p = parsed(asset);
    if (!p.handle || p.w <= 0 || p.h <= 0) return;
    cairo_matrix_t linear = device;
    linear.x0 = linear.y0 = 0;
    if (rasterScale > 0) cairo_matrix_init_scale(&linear, rasterScale, rasterScale);
    raster(asset, p, linear, true, rasterScale <= 0);
}

void ArtCache::draw(cairo_t* cr, const std::string& asset, double rasterScale, double alpha) {
    Parsed& p = parsed(asset);
    if (!p.handle || p.w <= 0 || p.h <= 0) return;
    // A target that keeps vectors (a PDF) is given the artwork's own paths:
    // nothing there is a pixel, so nothing is rasterised.
    if (keepsVectors(cr)) {
        drawVector(cr, p, alpha);
        return;
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    bool exact = rasterScale <= 0 || (m.xx == rasterScale && m.yy == rasterScale && m.xy == 0 && m.yx == 0);
    if (!exact) {
        // In motion: the upright raster resampled into this frame's pose, which
        // is then copied on whole pixels (a transformed paint straight onto the
        // target would cost several times a copy, within the frame).
        if (const Pose* q = pose(asset, p, m, rasterScale)) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, q->surface, q->x, q->y);
            paint(cr, alpha);
            cairo_restore(cr);
            return;
        }
    }
    // The raster is keyed by the linear part of the device transform (scale
    // and rotation); the translation only moves where it is copied.
    cairo_matrix_t linear = m;
    linear.x0 = linear.y0 = 0;
    const Raster* r = raster(asset, p, linear, false, true);
    if (!r) {
        // Too large to keep (drawn from the vectors), or smaller than a pixel.
        auto [minX, minY, maxX, maxY] = extent(p.w, p.h, linear);
        if (maxX - minX >= 0.5 && maxY - minY >= 0.5) drawVector(cr, p, alpha);
        return;
    }
    // Place the raster on whole device pixels so it is copied, not resampled.
    double dx = std::round(m.x0 + r->ox), dy = std::round(m.y0 + r->oy);
    if (r->packed) {
        paintPacked(cr, *r->packed, int(dx), int(dy), alpha);
        return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, r->surface, dx, dy);
    paint(cr, alpha);
    cairo_restore(cr);
}

cairo_surface_t* ArtCache::pixels(const Raster& r) {
    if (r.surface) return cairo_surface_reference(r.surface);
    const PackedPixels& p = *r.packed;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width(), p.height());
    cairo_surface_flush(s);
    p.unpack(0, 0, p.width(), p.height(), cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
    cairo_surface_mark_dirty(s);
    return s;
}

void ArtCache::paintPacked(cairo_t* cr, const PackedPixels& packed, int x, int y, double alpha) {
    // Only the part inside the clip is unpacked. Straight into the target's
    // pixels where the paint is a plain copy (opaque, whole-pixel clip
    // rectangles, an image target); else into a surface of that part, painted.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_surface_t* target = cairo_get_group_target(cr);
    double offX = 0, offY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offX, &offY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_format_t format = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE
                                ? cairo_image_surface_get_format(target)
                                : CAIRO_FORMAT_INVALID;
    cairo_operator_t op = cairo_get_operator(cr);
    bool direct = alpha >= 1 && (op == CAIRO_OPERATOR_OVER || op == CAIRO_OPERATOR_SOURCE) &&
                  (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) && scaleX == 1 && scaleY == 1 &&
                  offX == std::floor(offX) && offY == std::floor(offY);
    cairo_rectangle_list_t* clips = direct ? cairo_copy_clip_rectangle_list(cr) : nullptr;
    if (clips && clips->status == CAIRO_STATUS_SUCCESS) {
        int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
        int stride = cairo_image_surface_get_stride(target);
        cairo_surface_flush(target);
        unsigned char* data = cairo_image_surface_get_data(target);
        for (int i = 0; i < clips->num_rectangles; ++i) {
            const cairo_rectangle_t& c = clips->rectangles[i];
            // In the target's own pixels.
            int x0 = std::max({int(c.x + offX), x + int(offX), 0}), y0 = std::max({int(c.y + offY), y + int(offY), 0});
            int x1 = std::min({int(c.x + c.width + offX), x + int(offX) + packed.width(), tw});
            int y1 = std::min({int(c.y + c.height + offY), y + int(offY) + packed.height(), th});
            if (x1 <= x0 || y1 <= y0) continue;
            packed.unpack(x0 - x - int(offX), y0 - y - int(offY), x1 - x - int(offX), y1 - y - int(offY),
                          data + std::size_t(y0) * stride + std::size_t(x0) * 4, stride);
            cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
        }
    } else {
        double cx0, cy0, cx1, cy1;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        int x0 = std::max(int(std::floor(cx0)), x), y0 = std::max(int(std::floor(cy0)), y);
        int x1 = std::min(int(std::ceil(cx1)), x + packed.width()), y1 = std::min(int(std::ceil(cy1)), y + packed.height());
        if (x1 > x0 && y1 > y0) {
            cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0, y1 - y0);
            cairo_surface_flush(part);
            packed.unpack(x0 - x, y0 - y, x1 - x, y1 - y, cairo_image_surface_get_data(part),
                          cairo_image_surface_get_stride(part));
            cairo_surface_mark_dirty(part);
            cairo_set_source_surface(cr, part, x0, y0);
            paint(cr, alpha);
            cairo_surface_destroy(part);
        }
    }
    if (clips) cairo_rectangle_list_destroy(clips);
    cairo_restore(cr);
}

}  // namespace lesson
