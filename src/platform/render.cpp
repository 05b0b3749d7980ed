/*
 * Paints a stage by walking its tree: draw() sets up the letterbox and the stage transform,
 * drawClip goes through a clip's timeline in order, and drawElement places each element and goes
 * back into drawClip or drawButton for children. Later elements therefore cover earlier ones, and
 * the stage's focus is drawn last. A translucent element first goes into a group, limited to the
 * box that bounds() measures by a similar walk.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>

#include "text/draw.h"
#include "text/layout.h"

namespace lesson {

// The smaller ratio wins, so the whole stage fits: a 2048 x 1600 target gives scale 2 (from the
// width) and bands of (1600 - 1536) / 2 = 32 pixels above and below.
cairo_matrix_t stageToTarget(int width, int height) {
    double scale = std::min(width / kStageWidth, height / kStageHeight);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, std::round((width - kStageWidth * scale) / 2),
                                std::round((height - kStageHeight * scale) / 2));
    // Scaling after the translation leaves the offsets in target pixels, where they were rounded
    // to whole ones.
    cairo_matrix_scale(&m, scale, scale);
    return m;
}

void Renderer::draw(cairo_t* cr, const Stage& stage, int width, int height) {
    cairo_save(cr);
    cairo_matrix_t m = stageToTarget(width, height);
    // The letterbox bands in black, the stage in white: each pixel painted once.
    double x0 = m.x0, y0 = m.y0, x1 = m.x0 + kStageWidth * m.xx, y1 = m.y0 + kStageHeight * m.yy;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, width, y0);
    cairo_rectangle(cr, 0, y1, width, height - y1);
    cairo_rectangle(cr, 0, y0, x0, y1 - y0);
    cairo_rectangle(cr, x1, y0, width - x1, y1 - y0);
    cairo_fill(cr);
    // The bands were in target pixels; from here on units are the stage's. The clip keeps elements
    // that reach past the stage off the bands.
    cairo_transform(cr, &m);
    cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawClip(cr, stage, stage.root());
    stage.focus().draw(cr);
    cairo_restore(cr);
}

// holder is the clip whose timeline has e, or null for a button's face, where a Child element
// finds no object and is skipped.
void Renderer::drawElement(cairo_t* cr, const Stage& stage, const Element& e, const Placement& p,
                           const Clip* holder) {
    double alpha = p.opacity;
    std::shared_ptr<DisplayObject> obj;
    if (e.kind == ElementKind::Child) {
        obj = holder ? holder->childFor(e) : nullptr;
        if (!obj) return;
        alpha *= obj->opacity();
    }
    if (alpha <= 0 || e.kind == ElementKind::Sound) return;
    cairo_save(cr);
    cairo_matrix_t m = placementMatrix(p);
    cairo_transform(cr, &m);
    // A group blends the element as one picture; fading its parts one by one would let overlapping
    // parts show through each other.
    bool group = alpha < 1;
    if (group) {
        // A group the size of the whole target would cost a full-screen blend;
        // bound it by what the element can cover.
        Box b = bounds(stage, e, obj.get());
        // Must precede the push, as cairo sizes a group by the clip in force. The box is in the
        // element's own coordinates, which the transform above made current.
        cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    switch (e.kind) {
    case ElementKind::Art: art_.draw(cr, e.asset); break;
    case ElementKind::Block:
    case ElementKind::ArtText: {
        auto layout = stage.layouts().get(*e.block);
        text::drawLayout(cr, *layout, *stage.lesson().typefaces);
        break;
    }
    case ElementKind::Child:
        if (const Clip* c = obj->asClip()) drawClip(cr, stage, *c);
        else drawButton(cr, stage, *obj->asButton());
        break;
    case ElementKind::Sound: break;
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

namespace {

// All four corners are needed because a rotated placement can make any of them the extreme one.
void extend(Box& into, const Box& b, const cairo_matrix_t& m) {
    for (auto [x, y] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}}) {
        cairo_matrix_transform_point(&m, &x, &y);
        into.x0 = std::min(into.x0, x);
        into.y0 = std::min(into.y0, y);
        into.x1 = std::max(into.x1, x);
        into.y1 = std::max(into.y1, y);
    }
}

}  // namespace

Box Renderer::bounds(const Stage& stage, const Element& e, const DisplayObject* obj) {
    // Glyphs may reach beyond a block's box (tall marks, swashes); artwork
    // strokes are antialiased a pixel beyond their edge.
    constexpr double kTextMargin = 24, kArtMargin = 2;
    // Inside out, so the first corner added sets the sides; if it is still so at the end, nothing
    // was shown.
    Box empty{1e9, 1e9, -1e9, -1e9}, out = empty;
    auto addChildren = [&](const std::vector<Element>& elements, int frame, const Clip* holder) {
        for (const Element& c : elements) {
            // These choices follow drawClip and drawElement: an element drawn there but skipped
            // here could be cut off by the group's clip.
            if (!c.shownOn(frame) || c.kind == ElementKind::Sound) continue;
            std::shared_ptr<DisplayObject> child = holder ? holder->childFor(c) : nullptr;
            if (c.kind == ElementKind::Child && !child) continue;
            Placement p = holder ? holder->placementOf(c) : c.placementAt(frame);
            extend(out, bounds(stage, c, child.get()), placementMatrix(p));
        }
    };
    switch (e.kind) {
    case ElementKind::Art: {
        double w = 0, h = 0;
        art_.size(e.asset, w, h);
        return {-kArtMargin, -kArtMargin, w + kArtMargin, h + kArtMargin};
    }
    case ElementKind::Block:
    case ElementKind::ArtText: {
        auto layout = stage.layouts().get(*e.block);
        return {-kTextMargin, -kTextMargin, layout->width + kTextMargin, layout->height + kTextMargin};
    }
    case ElementKind::Child:
        if (!obj) return {0, 0, 0, 0};
        if (const Clip* c = obj->asClip()) addChildren(c->cls().timeline, c->frame(), c);
        else if (const Button* b = obj->asButton())
            addChildren(b->cls().faces[int(b->face())], 1, nullptr);
        return out.x0 > out.x1 ? Box{0, 0, 0, 0} : out;
    case ElementKind::Sound: break;
    }
    return {0, 0, 0, 0};
}

void Renderer::drawClip(cairo_t* cr, const Stage& stage, const Clip& clip) {
    for (const Element& e : clip.cls().timeline) {
        if (!e.shownOn(clip.frame())) continue;
        Placement p = clip.placementOf(e);
        drawElement(cr, stage, e, p, &clip);
        // drawElement has restored the context, so the leader is in the clip's coordinates. A
        // labelled element must have a block, which is dereferenced here.
        if (e.label && p.opacity > 0) {
            auto layout = stage.layouts().get(*e.block);
            drawLeader(cr, leaderLine({p.x, p.y, p.x + layout->width, p.y + layout->height}, *e.label), p.opacity);
        }
    }
}

void drawLeader(cairo_t* cr, const Leader& l, double alpha) {
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.13, 0.13, 0.13, alpha);
    cairo_set_line_width(cr, kLeaderWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, l.x0, l.y0);
    cairo_line_to(cr, l.x1, l.y1);
    // The stroke also clears the path; otherwise the dot's arc would be joined to the line.
    cairo_stroke(cr);
    cairo_arc(cr, l.x1, l.y1, kLeaderDot, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Renderer::drawButton(cairo_t* cr, const Stage& stage, const Button& button) {
    // Placements are read at frame 1, as bounds() does for faces, so box and drawing agree.
    for (const Element& e : button.cls().faces[int(button.face())])
        drawElement(cr, stage, e, e.placementAt(1), nullptr);
}

}  // namespace lesson
