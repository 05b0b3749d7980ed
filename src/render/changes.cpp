// Drawing only what changed: the paint items of the frame on the target and of
// the new one compared, and only the rectangles of those that differ redrawn.
#include <algorithm>
#include <tuple>

#include "render/render.h"

namespace lesson {

bool PaintItem::operator<(const PaintItem& o) const {
    auto key = [](const PaintItem& i) {
        const cairo_matrix_t& m = i.device;
        return std::tie(i.element, i.leader, i.resampled, i.alpha, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    };
    return key(*this) < key(o);
}

namespace {

// The rectangles covered by the items that are in one list and not the other.
// The drawing order of the items two lists share cannot differ: a clip's
// elements are drawn in the order of its timeline, which the content fixes.
std::vector<PixelRect> changedRects(std::vector<PaintItem> before, std::vector<PaintItem> after, int width,
                                    int height) {
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    cairo_region_t* region = cairo_region_create();
    auto add = [&](const PaintItem& i) {
        cairo_rectangle_int_t r{i.box.x0, i.box.y0, i.box.x1 - i.box.x0, i.box.y1 - i.box.y0};
        cairo_region_union_rectangle(region, &r);
    };
    auto b = before.begin(), a = after.begin();
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && *b < *a)) add(*b++);
        else if (b == before.end() || *a < *b) add(*a++);
        else ++a, ++b;
    }
    cairo_rectangle_int_t target{0, 0, width, height};
    cairo_region_intersect_rectangle(region, &target);
    std::vector<PixelRect> out;
    // Many small rectangles cost more in clipping than their bounding box in pixels.
    constexpr int kMostRects = 32;
    int n = cairo_region_num_rectangles(region);
    if (n > kMostRects) {
        cairo_rectangle_int_t r;
        cairo_region_get_extents(region, &r);
        out.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    } else {
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            out.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
        }
    }
    cairo_region_destroy(region);
    return out;
}

}  // namespace

std::vector<PixelRect> Renderer::drawChanges(cairo_t* cr, const Stage& stage, int width, int height) {
    std::vector<PaintItem> now = paintList(stage, width, height);
    std::vector<PixelRect> rects;
    bool whole = width != shownWidth_ || height != shownHeight_;
    if (!whole) rects = changedRects(shown_, now, width, height);
    long area = 0;
    for (const PixelRect& r : rects) area += r.area();
    if (whole || area * 10 > long(width) * height * 6) {
        draw(cr, stage, width, height);
        rects = {PixelRect{0, 0, width, height}};
    } else if (!rects.empty()) {
        cairo_save(cr);
        for (const PixelRect& r : rects) cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        cairo_clip(cr);
        cull_ = &rects;
        draw(cr, stage, width, height);
        cull_ = nullptr;
        cairo_restore(cr);
    }
    shown_ = std::move(now);
    shownWidth_ = width;
    shownHeight_ = height;
    return rects;
}

}  // namespace lesson
