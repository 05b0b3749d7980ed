#include "render/render.h"

#include <algorithm>
#include <cmath>

#include "render/focus_ring.h"
#include "runtime/behaviour.h"
#include "text/draw.h"
#include "text/layout.h"

namespace lesson {

cairo_matrix_t stageToTarget(int width, int height) {
    double scale = std::min(width / kStageWidth, height / kStageHeight);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, std::round((width - kStageWidth * scale) / 2),
                                std::round((height - kStageHeight * scale) / 2));
    cairo_matrix_scale(&m, scale, scale);
    return m;
}

namespace {

// Where a label's leader line is drawn, in its holder's coordinates.
Leader leaderOf(const Stage& stage, const Element& e, const Placement& p) {
    auto layout = stage.layouts().get(*e.block);
    std::optional<LabelBox> ink = inkOf(*layout);
    if (ink) ink = ink->moved(p.x, p.y);
    return leaderLine({p.x, p.y, p.x + layout->width, p.y + layout->height}, *e.label, ink);
}

// Whether a button is one of the choices of the question its holder asks.
bool isChoice(const Button& b) {
    const Clip* holder = b.parent();
    if (!holder || !holder->behaviour()) return false;
    const std::vector<std::string> choices = holder->behaviour()->keyboardRoles().choices;
    return std::find(choices.begin(), choices.end(), b.name()) != choices.end();
}

void extend(Box& into, const Box& b, const Matrix& m) {
    Box mapped = boundsOf(m, b);
    into.x0 = std::min(into.x0, mapped.x0);
    into.y0 = std::min(into.y0, mapped.y0);
    into.x1 = std::max(into.x1, mapped.x1);
    into.y1 = std::max(into.y1, mapped.y1);
}

constexpr Box kNothing{1e9, 1e9, -1e9, -1e9};

// A box that took nothing in is a point at the origin.
Box closed(const Box& b) { return b.x0 > b.x1 ? Box{0, 0, 0, 0} : b; }

}  // namespace

// ------------------------------------------------------------ drawing

// Each element is drawn under its holder's matrix times its own placement, as
// cairo_transform composes them: the very matrix the walk gives it.
struct Renderer::Drawing final : StageVisitor {
    Drawing(Renderer& r, cairo_t* cr, const Stage& stage, bool printing)
        : r(r), cr(cr), stage(stage), printing(printing) {}

    bool paint(const Visit& v) override {
        switch (v.kind) {
        case PaintKind::Leader: drawLeader(cr, leaderOf(stage, *v.element, v.placement), v.placement.opacity); break;
        case PaintKind::FocusRing: drawFocusRing(cr, stage.focus()); break;
        case PaintKind::Art:
        case PaintKind::Text: leaf(v); break;
        case PaintKind::Group: break;
        }
        return true;
    }

    bool enter(const Visit& v) override {
        // For print, every button but the choices of a question stays out.
        if (printing && v.object->asButton() && !isChoice(*v.object->asButton())) return false;
        cairo_save(cr);
        cairo_transform(cr, &v.local);
        if (v.own < 1) {
            // A group the size of the whole target would cost a full-screen
            // blend; bound it by what the group can cover.
            clipTo(r.groupBounds(stage, v));
            cairo_push_group(cr);
        }
        return true;
    }

    void leave(const Visit& v) override {
        if (v.own < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, v.own);
        }
        cairo_restore(cr);
    }

    void leaf(const Visit& v) {
        const Element& e = *v.element;
        if (r.culled(stage, e, v.device)) return;
        cairo_save(cr);
        cairo_transform(cr, &v.local);
        if (v.kind == PaintKind::Art) {
            // One artwork needs no group to be translucent: its raster is painted
            // with the opacity as it is composited, which gives the same pixels.
            r.art_.draw(cr, e.asset, r.rasterScale(e, v.holder, v.up), v.own);
        } else {
            if (v.own < 1) {
                clipTo(r.ownBox(stage, e, 0));
                cairo_push_group(cr);
            }
            text::drawLayout(cr, *stage.layouts().get(*e.block), *stage.lesson().typefaces);
            if (v.own < 1) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, v.own);
            }
        }
        cairo_restore(cr);
    }

    void clipTo(const Box& b) {
        cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(cr);
    }

    Renderer& r;
    cairo_t* cr;
    const Stage& stage;
    bool printing;
};

void Renderer::drawStage(cairo_t* cr, const Stage& stage, const cairo_matrix_t& m, bool printing) {
    Drawing drawing(*this, cr, stage, printing);
    walkShown(stage, m, !printing, drawing);
}

void Renderer::draw(cairo_t* cr, const Stage& stage, int width, int height) {
    paintFrame(cr, stage, width, height);
    art_.endFrame();
}

void Renderer::drawInBands(cairo_surface_t* band, const Stage& stage, int width, int height,
                           const std::function<bool(int y0, int rows)>& take) {
    const int rows = cairo_image_surface_get_height(band);
    for (int y0 = 0; y0 < height && rows > 0; y0 += rows) {
        const int n = std::min(rows, height - y0);
        // The frame moved up by whole pixels: every artwork, glyph and edge
        // lands on the same pixel grid, so each row comes out as draw's. What
        // lies wholly outside the band is not drawn at all.
        cairo_t* cr = cairo_create(band);
        cairo_rectangle(cr, 0, 0, width, n);
        cairo_clip(cr);
        cairo_translate(cr, 0, -y0);
        const std::vector<PixelRect> only{{0, 0, width, n}};
        cull_ = &only;
        paintFrame(cr, stage, width, height);
        cull_ = nullptr;
        cairo_destroy(cr);
        cairo_surface_flush(band);
        if (!take(y0, n)) break;
    }
    art_.endFrame();
}

void paintLetterboxAndClip(cairo_t* cr, const cairo_matrix_t& m, int width, int height) {
    double x0 = m.x0, y0 = m.y0;
    double x1 = std::floor(m.x0 + kStageWidth * m.xx), y1 = std::floor(m.y0 + kStageHeight * m.yy);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, width, y0);
    cairo_rectangle(cr, 0, y1, width, height - y1);
    cairo_rectangle(cr, 0, y0, x0, y1 - y0);
    cairo_rectangle(cr, x1, y0, width - x1, y1 - y0);
    cairo_fill(cr);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
    cairo_clip(cr);
}

void Renderer::paintFrame(cairo_t* cr, const Stage& stage, int width, int height) {
    cairo_save(cr);
    cairo_matrix_t m = stageToTarget(width, height);
    // The letterbox bands in black, then the stage in white under its drawing.
    paintLetterboxAndClip(cr, m, width, height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_get_matrix(cr, &m);
    drawStage(cr, stage, m, false);
    cairo_restore(cr);
}

void Renderer::drawForPrint(cairo_t* cr, const Stage& stage) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    drawStage(cr, stage, m, true);
    art_.endFrame();
    cairo_restore(cr);
}

void drawLeader(cairo_t* cr, const Leader& l, double alpha) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // A pale casing under the dark line, so a leader stays seen where it runs over
    // a dark part of the picture (page 9's prism panel) as over a light one.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8 * alpha);
    cairo_set_line_width(cr, kLeaderWidth + 2 * kLeaderCasing);
    cairo_move_to(cr, l.x0, l.y0);
    cairo_line_to(cr, l.x1, l.y1);
    cairo_stroke(cr);
    cairo_arc(cr, l.x1, l.y1, kLeaderDot + kLeaderCasing, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.13, 0.13, 0.13, alpha);
    cairo_set_line_width(cr, kLeaderWidth);
    cairo_move_to(cr, l.x0, l.y0);
    cairo_line_to(cr, l.x1, l.y1);
    cairo_stroke(cr);
    cairo_arc(cr, l.x1, l.y1, kLeaderDot, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ------------------------------------------------------------ what paints where

// The boxes of a group's elements, each taken into its holder's coordinates
// as the walk closes it.
struct Renderer::Bounds final : StageVisitor {
    Bounds(Renderer& r, const Stage& stage) : r(r), stage(stage) {}

    bool paint(const Visit& v) override {
        // Artwork strokes are antialiased a pixel beyond their edge.
        constexpr double kArtMargin = 2;
        if (v.kind == PaintKind::Art || v.kind == PaintKind::Text)
            extend(open.back(), r.ownBox(stage, *v.element, kArtMargin), placementMatrix(v.placement));
        return true;
    }
    bool enter(const Visit&) override {
        open.push_back(kNothing);
        return true;
    }
    void leave(const Visit& v) override {
        Box inside = closed(open.back());
        open.pop_back();
        extend(open.back(), inside, placementMatrix(v.placement));
    }

    Renderer& r;
    const Stage& stage;
    std::vector<Box> open{kNothing};
};

Box Renderer::groupBounds(const Stage& stage, const Visit& group) {
    Bounds bounds(*this, stage);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    walkGroup(stage, group, identity, 1, bounds);
    return closed(bounds.open.back());
}

Box Renderer::ownBox(const Stage& stage, const Element& e, double artMargin) {
    constexpr double kTextMargin = 24;
    if (e.kind == ElementKind::Art) {
        double w = 0, h = 0;
        art_.size(e.asset, w, h);
        return {-artMargin, -artMargin, w + artMargin, h + artMargin};
    }
    auto layout = stage.layouts().get(*e.block);
    return {-kTextMargin, -kTextMargin, layout->width + kTextMargin, layout->height + kTextMargin};
}

PixelRect Renderer::pixelBox(const Stage& stage, const Element& e, const cairo_matrix_t& m) {
    return deviceBox(ownBox(stage, e, 0), m);
}

PixelRect deviceBox(const Box& b, const cairo_matrix_t& m) {
    // A raster is placed on whole pixels, a resampled one spreads a pixel, and
    // antialiased edges reach into the next.
    constexpr double kPixelMargin = 3;
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (auto [x, y] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}}) {
        cairo_matrix_transform_point(&m, &x, &y);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    auto clampInt = [](double v) { return int(std::clamp(v, -1e6, 1e6)); };
    return {clampInt(std::floor(x0 - kPixelMargin)), clampInt(std::floor(y0 - kPixelMargin)),
            clampInt(std::ceil(x1 + kPixelMargin)), clampInt(std::ceil(y1 + kPixelMargin))};
}

// Lists each thing a frame paints with the matrix, opacity and raster it is
// painted with, and the pixels it can reach.
struct Renderer::Listing final : StageVisitor {
    Listing(Renderer& r, const Stage& stage) : r(r), stage(stage) {}

    bool paint(const Visit& v) override {
        const Element* e = v.element;
        switch (v.kind) {
        case PaintKind::Art:
        case PaintKind::Text: {
            bool resampled = v.kind == PaintKind::Art && r.rasterScale(*e, v.holder, v.up) > 0;
            out.push_back({e, v.device, v.alpha, resampled, false, r.pixelBox(stage, *e, v.device)});
            break;
        }
        case PaintKind::Leader: {
            // Keyed by the text's own matrix: the leader moves with its text.
            Leader l = leaderOf(stage, *e, v.placement);
            double reach = std::max(kLeaderWidth, kLeaderDot) + kLeaderCasing + 1;
            Box b{std::min(l.x0, l.x1) - reach, std::min(l.y0, l.y1) - reach, std::max(l.x0, l.x1) + reach,
                  std::max(l.y0, l.y1) + reach};
            out.push_back({e, v.device, v.alpha, false, true, deviceBox(b, v.up)});
            break;
        }
        case PaintKind::FocusRing:
            out.push_back({nullptr, v.device, v.alpha, false, false, deviceBox(v.ring, v.up)});
            break;
        case PaintKind::Group: break;
        }
        return true;
    }

    Renderer& r;
    const Stage& stage;
    std::vector<PaintItem> out;
};

std::vector<PaintItem> Renderer::paintList(const Stage& stage, int width, int height) {
    Listing listing(*this, stage);
    walkShown(stage, stageToTarget(width, height), true, listing);
    return std::move(listing.out);
}

bool Renderer::culled(const Stage& stage, const Element& e, const cairo_matrix_t& m) {
    // Only what is painted outside every rectangle being redrawn is skipped.
    if (!cull_) return false;
    PixelRect box = pixelBox(stage, e, m);
    for (const PixelRect& r : *cull_)
        if (box.x0 < r.x1 && r.x0 < box.x1 && box.y0 < r.y1 && r.y0 < box.y1) return false;
    return true;
}

}  // namespace lesson
