#include "render/walk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "runtime/focus.h"

namespace lesson {

namespace {

// Two seconds of a playing clip: how far ahead its frames are looked into.
constexpr int kFramesAhead = 48;

// The frames of a live clip the coming frames may show: while it plays, those
// up to two seconds on (no further than its last); held, the one it holds and
// the next (a pager's next page, which a press shows: its pictures are made
// while the page is read, where they fit beside what is shown).
std::pair<int, int> framesAhead(const Clip& c) {
    int last = std::min(c.frame() + (c.playing() ? kFramesAhead : 1), c.frameCount());
    // The root plays within its scene: the next scene is entered only on request.
    if (const SceneDesc* scene = c.scene()) last = std::min(last, scene->first + scene->length - 1);
    return {c.frame(), std::max(last, c.frame())};
}

class Walk {
public:
    Walk(const Stage& stage, StageVisitor& visitor, bool ahead) : stage_(stage), visitor_(visitor), ahead_(ahead) {}

    // The elements of `elements` shown on any of the frames `from`..`to` of
    // their holder (`live`, when it exists; a button's face is one frame).
    bool elements(const std::vector<Element>& elements, int from, int to, const Clip* live, const cairo_matrix_t& up,
                  double alpha) {
        for (const Element& e : elements) {
            if (e.last < from || e.first > to || e.kind == ElementKind::Sound) continue;
            if (!(ahead_ ? elementAhead(e, from, to, live, up) : elementShown(e, from, live, up, alpha))) return false;
        }
        return true;
    }

    bool group(const Visit& g, const cairo_matrix_t& up, double alpha) {
        if (ahead_) return groupAhead(g, up);
        if (const Clip* c = g.object->asClip()) return elements(c->cls().timeline, c->frame(), c->frame(), c, up, alpha);
        const Button& b = *g.object->asButton();
        return elements(b.cls().faces[int(b.face())], 1, 1, nullptr, up, alpha);
    }

private:
    Visit visit(const Element& e, const Placement& p, const Clip* live, const cairo_matrix_t& up) const {
        Visit v;
        v.kind = e.kind == ElementKind::Child ? PaintKind::Group
                 : e.kind == ElementKind::Art ? PaintKind::Art
                                              : PaintKind::Text;
        v.element = &e;
        v.placement = p;
        v.holder = live;
        v.local = toCairo(placementMatrix(p));
        v.up = up;
        cairo_matrix_multiply(&v.device, &v.local, &up);
        v.own = p.opacity;
        return v;
    }

    // A leaf, then the leader line of a labelled one.
    bool leaf(Visit& v) {
        if (!visitor_.paint(v)) return false;
        if (!v.element->label || v.placement.opacity <= 0) return true;
        v.kind = PaintKind::Leader;
        return visitor_.paint(v);
    }

    template <class Inside>
    bool enter(const Visit& v, Inside inside) {
        if (!visitor_.enter(v)) return true;
        bool go = inside();
        visitor_.leave(v);
        return go;
    }

    bool elementShown(const Element& e, int frame, const Clip* live, const cairo_matrix_t& up, double alpha) {
        Visit v = visit(e, live ? live->placementOf(e) : e.placementAt(frame), live, up);
        std::shared_ptr<DisplayObject> obj;
        if (e.kind == ElementKind::Child) {
            obj = live ? live->childFor(e) : nullptr;
            if (!obj) return true;
            v.object = obj.get();
            v.own *= obj->opacity();
        }
        v.alpha = alpha * v.own;
        if (v.alpha <= 0) return true;
        if (v.kind != PaintKind::Group) return leaf(v);
        return enter(v, [&] { return group(v, v.device, v.alpha); });
    }

    bool elementAhead(const Element& e, int from, int to, const Clip* live, const cairo_matrix_t& up) {
        int first = std::max(e.first, from), last = std::min(e.last, to);
        std::shared_ptr<DisplayObject> obj;
        if (e.kind == ElementKind::Child && live && e.shownOn(live->frame())) obj = live->childFor(e);
        Visit v = visit(e, obj ? obj->placementNow() : e.placementAt(first), live, up);
        v.object = obj.get();
        v.first = first;
        v.last = last;
        v.frames = live ? live->frameCount() : to;
        if (v.kind != PaintKind::Group) return leaf(v);
        return enter(v, [&] { return groupAhead(v, v.device); });
    }

    bool groupAhead(const Visit& g, const cairo_matrix_t& up) {
        if (const Clip* c = g.object ? g.object->asClip() : nullptr) {
            auto [from, to] = framesAhead(*c);
            return elements(c->cls().timeline, from, to, c, up, 1);
        }
        const ClassDesc* cls = g.object ? &g.object->cls() : stage_.lesson().find(g.element->childClass);
        if (!cls) return true;
        if (cls->type == ClassType::Clip)
            return elements(cls->timeline, 1, std::min(kFramesAhead, cls->frames), nullptr, up, 1);
        // A button shown already has its face drawn: the faces it may change to
        // (pressed too: the press that turns a page shows the pressed face).
        const Button* shown = g.object ? g.object->asButton() : nullptr;
        for (Face f : {Face::Up, Face::Over, Face::Down})
            if ((!shown || f != shown->face()) && !elements(cls->faces[int(f)], 1, 1, nullptr, up, 1)) return false;
        return true;
    }

    const Stage& stage_;
    StageVisitor& visitor_;
    bool ahead_;
};

}  // namespace

bool walkShown(const Stage& stage, const cairo_matrix_t& m, bool withFocus, StageVisitor& visitor) {
    const Clip& root = stage.root();
    if (!Walk(stage, visitor, false).elements(root.cls().timeline, root.frame(), root.frame(), &root, m, 1)) return false;
    const Button* focused = withFocus ? stage.focus().current() : nullptr;
    if (!focused) return true;
    double px = 1, py = 1;
    cairo_matrix_t inverse = m;
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) cairo_matrix_transform_distance(&inverse, &px, &py);
    StageBox r = focusRing(*focused, std::max(std::fabs(px), std::fabs(py))).outer;
    Visit v;
    v.kind = PaintKind::FocusRing;
    v.ring = {r.x0, r.y0, r.x1, r.y1};
    cairo_matrix_init(&v.local, r.x1 - r.x0, 0, 0, r.y1 - r.y0, r.x0, r.y0);
    v.up = m;
    cairo_matrix_multiply(&v.device, &v.local, &m);
    v.own = v.alpha = Focus::active(*focused) ? 1 : focused->opacity();  // dimmed with its control
    return visitor.paint(v);
}

bool walkGroup(const Stage& stage, const Visit& group, const cairo_matrix_t& up, double alpha,
               StageVisitor& visitor) {
    return Walk(stage, visitor, false).group(group, up, alpha);
}

bool walkAhead(const Stage& stage, const cairo_matrix_t& m, StageVisitor& visitor) {
    const Clip& root = stage.root();
    auto [from, to] = framesAhead(root);
    return Walk(stage, visitor, true).elements(root.cls().timeline, from, to, &root, m, 1);
}

}  // namespace lesson
