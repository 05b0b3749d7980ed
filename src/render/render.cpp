#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "render/focus_ring.h"
#include "render/png.h"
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
    return leaderLine({p.x, p.y, p.x + layout->width, p.y + layout->height}, *e.label);
}

}  // namespace

void Renderer::draw(cairo_t* cr, const Stage& stage, int width, int height) {
    cairo_save(cr);
    cairo_matrix_t m = stageToTarget(width, height);
    // The letterbox bands in black, the stage in white: each pixel painted
    // once, but for the stage's last row and column, which at a fractional
    // scale are only partly covered: the bands cover them whole first, so they
    // come out the same whatever the target held before.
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
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawClip(cr, stage, stage.root());
    drawFocusRing(cr, stage.focus());
    cairo_restore(cr);
    art_.endFrame();
}

void Renderer::drawForPrint(cairo_t* cr, const Stage& stage) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    printing_ = true;
    drawClip(cr, stage, stage.root());
    printing_ = false;
    cairo_restore(cr);
    art_.endFrame();
}

namespace {

// Whether a button is one of the choices of the question its holder asks.
bool isChoice(const Button& b) {
    const Clip* holder = b.parent();
    if (!holder || !holder->behaviour()) return false;
    const std::vector<std::string> choices = holder->behaviour()->keyboardRoles().choices;
    return std::find(choices.begin(), choices.end(), b.name()) != choices.end();
}

// What an element paints with: its child instance (for a child element; null
// when the holder shows none) and its opacity, `alpha` times its own. False
// when it paints nothing (a sound, no instance, or fully transparent).
bool paints(const Element& e, const Placement& p, const Clip* holder, double& alpha,
            std::shared_ptr<DisplayObject>& obj) {
    alpha *= p.opacity;
    if (e.kind == ElementKind::Child) {
        obj = holder ? holder->childFor(e) : nullptr;
        if (!obj) return false;
        alpha *= obj->opacity();
    }
    return alpha > 0 && e.kind != ElementKind::Sound;
}

}  // namespace

void Renderer::drawElement(cairo_t* cr, const Stage& stage, const Element& e, const Placement& p,
                           const Clip* holder) {
    double alpha = 1;
    std::shared_ptr<DisplayObject> obj;
    if (!paints(e, p, holder, alpha, obj)) return;
    if (printing_ && obj && obj->asButton() && !isChoice(*obj->asButton())) return;
    cairo_save(cr);
    cairo_matrix_t up;
    cairo_get_matrix(cr, &up);
    cairo_matrix_t m = toCairo(placementMatrix(p));
    cairo_transform(cr, &m);
    if (culled(cr, stage, e)) {
        cairo_restore(cr);
        return;
    }
    // One artwork needs no group to be translucent: its raster is painted with
    // the opacity as it is composited, which gives the same pixels.
    bool group = alpha < 1 && e.kind != ElementKind::Art;
    if (group) {
        // A group the size of the whole target would cost a full-screen blend;
        // bound it by what the element can cover.
        Box b = bounds(stage, e, obj.get());
        cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    switch (e.kind) {
    case ElementKind::Art: art_.draw(cr, e.asset, rasterScale(e, holder, up), alpha); break;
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

void extend(Box& into, const Box& b, const Matrix& m) {
    Box mapped = boundsOf(m, b);
    into.x0 = std::min(into.x0, mapped.x0);
    into.y0 = std::min(into.y0, mapped.y0);
    into.x1 = std::max(into.x1, mapped.x1);
    into.y1 = std::max(into.y1, mapped.y1);
}

}  // namespace

Box Renderer::bounds(const Stage& stage, const Element& e, const DisplayObject* obj) {
    // Glyphs may reach beyond a block's box (tall marks, swashes); artwork
    // strokes are antialiased a pixel beyond their edge.
    constexpr double kTextMargin = 24, kArtMargin = 2;
    Box empty{1e9, 1e9, -1e9, -1e9}, out = empty;
    auto addChildren = [&](const std::vector<Element>& elements, int frame, const Clip* holder) {
        for (const Element& c : elements) {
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
        if (e.label && p.opacity > 0) drawLeader(cr, leaderOf(stage, e, p), p.opacity);
    }
}

void drawLeader(cairo_t* cr, const Leader& l, double alpha) {
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.13, 0.13, 0.13, alpha);
    cairo_set_line_width(cr, kLeaderWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, l.x0, l.y0);
    cairo_line_to(cr, l.x1, l.y1);
    cairo_stroke(cr);
    cairo_arc(cr, l.x1, l.y1, kLeaderDot, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Renderer::drawButton(cairo_t* cr, const Stage& stage, const Button& button) {
    for (const Element& e : button.cls().faces[int(button.face())])
        drawElement(cr, stage, e, e.placementAt(1), nullptr);
}

// ------------------------------------------------------------ what changed

bool PaintItem::operator<(const PaintItem& o) const {
    auto key = [](const PaintItem& i) {
        const cairo_matrix_t& m = i.device;
        return std::tie(i.element, i.leader, i.resampled, i.alpha, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    };
    return key(*this) < key(o);
}

const Renderer::Motion& Renderer::motion(const Element& e) {
    auto [it, fresh] = motions_.try_emplace(&e);
    if (fresh) {
        Placement p0 = e.placementAt(e.first);
        for (int f = e.first; f <= e.last; ++f) {
            Placement p = e.placementAt(f);
            it->second.largestScale = std::max({it->second.largestScale, std::fabs(p.sx), std::fabs(p.sy)});
            if (p.sx != p0.sx || p.sy != p0.sy || p.rotation != p0.rotation) it->second.linearChanges = true;
        }
        if (!it->second.linearChanges) it->second.largestScale = 1;
    }
    return it->second;
}

namespace {

// Whether the element keeps its scale and rotation from frame `f` of a clip of
// `frames` frames to the next frame it plays.
bool holdsPose(const Element& e, int frames, int f) {
    int next = f >= frames ? 1 : f + 1;
    if (!e.shownOn(next)) return true;
    Placement now = e.placementAt(f), then = e.placementAt(next);
    return now.sx == then.sx && now.sy == then.sy && now.rotation == then.rotation;
}

}  // namespace

double Renderer::uprightScale(const Element& e, const cairo_matrix_t& up) {
    return std::sqrt(std::fabs(up.xx * up.yy - up.xy * up.yx)) * motion(e).largestScale;
}

double Renderer::rasterScale(const Element& e, const Clip* holder, const cairo_matrix_t& up) {
    // An artwork whose scale or rotation is animated would need a raster of its
    // own on every frame it moves through. While it moves it is painted, scaled
    // and turned, from one upright raster at the largest scale it reaches; a
    // pose it holds (the same on the next frame, or its clip held) gets its
    // exact raster, so a still screen looks as crisp as ever.
    if (!holder || !motion(e).linearChanges || !holder->playing()) return 0;
    if (holdsPose(e, holder->frameCount(), holder->frame())) return 0;
    return uprightScale(e, up);
}

// ------------------------------------------------------------ ahead of time

bool Renderer::prepareAhead(const Stage& stage, int width, int height, const std::function<bool()>& more) {
    const Clip& root = stage.root();
    if (!root.playing()) return prepareChildren(stage, root.cls().timeline, root.frame(), root.frame(), &root,
                                                stageToTarget(width, height), more);
    int last = root.frame() + kFramesAhead;
    if (const SceneDesc* scene = root.scene()) last = std::min(last, scene->first + scene->length - 1);
    return prepareChildren(stage, root.cls().timeline, root.frame(), last, &root, stageToTarget(width, height), more);
}

bool Renderer::prepareChildren(const Stage& stage, const std::vector<Element>& elements, int from, int to,
                               const Clip* live, const cairo_matrix_t& m, const std::function<bool()>& more) {
    // A held clip shows no other frame until something happens: only what it
    // shows now, and its children, are looked into.
    for (const Element& e : elements) {
        if (e.last < from || e.first > to || e.kind == ElementKind::Sound) continue;
        int first = std::max(e.first, from), last = std::min(e.last, to);
        if (e.kind == ElementKind::Child) {
            std::shared_ptr<DisplayObject> obj = live && e.shownOn(live->frame()) ? live->childFor(e) : nullptr;
            if (!prepareChild(stage, e, obj.get(), first, m, more)) return false;
            continue;
        }
        // What a held clip shows now may never have been drawn (transparent, or
        // outside the stage until it moves in): a raster already made costs a lookup.
        if (!more()) return false;
        if (e.kind != ElementKind::Art) {
            stage.layouts().get(*e.block);
            continue;
        }
        int frames = live ? live->frameCount() : to;
        Placement before;
        bool movedBefore = false;
        for (int f = first; f <= last; ++f) {
            Placement p = e.placementAt(f);
            bool moving = motion(e).linearChanges && !holdsPose(e, frames, f);
            // A clip that plays once holds its last frame: that pose is held, and needs its own raster.
            bool same = f > first && moving == movedBefore && !(moving && f == frames) &&
                        (moving || (p.sx == before.sx && p.sy == before.sy && p.rotation == before.rotation));
            before = p;
            movedBefore = moving;
            // A moving artwork's next poses: the frames that paint them then only copy.
            bool pose = moving && live && f > live->frame() && f <= live->frame() + kPosesAhead;
            if (same && !pose) continue;
            if (f > first && !more()) return false;
            cairo_matrix_t local = toCairo(placementMatrix(p)), device;
            cairo_matrix_multiply(&device, &local, &m);
            if (pose) art_.preparePose(e.asset, device, uprightScale(e, m));
            if (same) continue;
            art_.prepare(e.asset, device, moving ? uprightScale(e, m) : 0);
            if (moving && f == frames) art_.prepare(e.asset, device, 0);
        }
    }
    return true;
}

bool Renderer::prepareChild(const Stage& stage, const Element& e, const DisplayObject* obj, int first,
                            const cairo_matrix_t& m, const std::function<bool()>& more) {
    cairo_matrix_t local = toCairo(placementMatrix(obj ? obj->placementNow() : e.placementAt(first))), cm;
    cairo_matrix_multiply(&cm, &local, &m);
    if (const Clip* c = obj ? obj->asClip() : nullptr) {
        int to = c->playing() ? std::min(c->frame() + kFramesAhead, c->frameCount()) : c->frame();
        return prepareChildren(stage, c->cls().timeline, c->frame(), to, c, cm, more);
    }
    const ClassDesc* cls = obj ? &obj->cls() : stage.lesson().find(e.childClass);
    if (!cls) return true;
    if (cls->type == ClassType::Clip)
        return prepareChildren(stage, cls->timeline, 1, std::min(kFramesAhead, cls->frames), nullptr, cm, more);
    // A button that is coming, or one already shown: its up and over faces.
    for (Face f : {Face::Up, Face::Over})
        if ((!obj || f != obj->asButton()->face()) && !prepareChildren(stage, cls->faces[int(f)], 1, 1, nullptr, cm, more))
            return false;
    return true;
}

PixelRect Renderer::pixelBox(const Stage& stage, const Element& e, const cairo_matrix_t& m) {
    // Text glyphs may reach beyond a block's box (tall marks, swashes).
    constexpr double kTextMargin = 24;
    Box b{0, 0, 0, 0};
    if (e.kind == ElementKind::Art) {
        art_.size(e.asset, b.x1, b.y1);
    } else {
        auto layout = stage.layouts().get(*e.block);
        b = {-kTextMargin, -kTextMargin, layout->width + kTextMargin, layout->height + kTextMargin};
    }
    return deviceBox(b, m);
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

PixelRect Renderer::leaderBox(const Stage& stage, const Element& e, const Placement& p, const cairo_matrix_t& up) {
    Leader l = leaderOf(stage, e, p);
    double reach = std::max(kLeaderWidth, kLeaderDot) + 1;
    Box b{std::min(l.x0, l.x1) - reach, std::min(l.y0, l.y1) - reach, std::max(l.x0, l.x1) + reach,
          std::max(l.y0, l.y1) + reach};
    return deviceBox(b, up);
}

void Renderer::listElement(const Stage& stage, const Element& e, const Placement& p, const Clip* holder,
                           const cairo_matrix_t& up, double alpha, std::vector<PaintItem>& out) {
    // The same walk as drawElement, and the same matrix products, so an item's
    // matrix is bit for bit the one its drawing uses.
    std::shared_ptr<DisplayObject> obj;
    if (!paints(e, p, holder, alpha, obj)) return;
    cairo_matrix_t local = toCairo(placementMatrix(p)), m;
    cairo_matrix_multiply(&m, &local, &up);
    if (e.kind != ElementKind::Child) {
        bool resampled = e.kind == ElementKind::Art && rasterScale(e, holder, up) > 0;
        out.push_back({&e, m, alpha, resampled, false, pixelBox(stage, e, m)});
        if (e.label && p.opacity > 0) out.push_back({&e, m, alpha, false, true, leaderBox(stage, e, p, up)});
    } else if (const Clip* c = obj->asClip()) {
        listClip(stage, *c, m, alpha, out);
    } else {
        const Button& b = *obj->asButton();
        for (const Element& fe : b.cls().faces[int(b.face())]) listElement(stage, fe, fe.placementAt(1), nullptr, m, alpha, out);
    }
}

void Renderer::listClip(const Stage& stage, const Clip& clip, const cairo_matrix_t& m, double alpha,
                        std::vector<PaintItem>& out) {
    for (const Element& e : clip.cls().timeline)
        if (e.shownOn(clip.frame())) listElement(stage, e, clip.placementOf(e), &clip, m, alpha, out);
}

std::vector<PaintItem> Renderer::paintList(const Stage& stage, int width, int height) {
    std::vector<PaintItem> out;
    cairo_matrix_t m = stageToTarget(width, height);
    listClip(stage, stage.root(), m, 1, out);
    if (const Button* focused = stage.focus().current()) {
        double px = 1, py = 1;
        cairo_matrix_t inverse = m;
        if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) cairo_matrix_transform_distance(&inverse, &px, &py);
        StageBox r = focusRing(*focused, std::max(std::fabs(px), std::fabs(py))).outer;
        cairo_matrix_t unit, device;
        cairo_matrix_init(&unit, r.x1 - r.x0, 0, 0, r.y1 - r.y0, r.x0, r.y0);
        cairo_matrix_multiply(&device, &unit, &m);
        double alpha = Focus::active(*focused) ? 1 : focused->opacity();  // dimmed with its control
        out.push_back({nullptr, device, alpha, false, false, deviceBox({r.x0, r.y0, r.x1, r.y1}, m)});
    }
    return out;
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

bool Renderer::culled(cairo_t* cr, const Stage& stage, const Element& e) {
    // Only what is painted outside every rectangle being redrawn is skipped.
    if (!cull_ || e.kind == ElementKind::Child) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    PixelRect box = pixelBox(stage, e, m);
    for (const PixelRect& r : *cull_)
        if (box.x0 < r.x1 && r.x0 < box.x1 && box.y0 < r.y1 && r.y0 < box.y1) return false;
    return true;
}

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
