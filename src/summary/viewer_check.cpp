#include "summary/viewer_check.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <librsvg/rsvg.h>

#include "base/assets.h"
#include "content/model.h"
#include "summary/picture_viewer.h"
#include "text/layout.h"
#include "text/utf.h"

namespace lesson {

namespace {

// Whether the segment passes through the inside of the box (Liang-Barsky clipping).
bool crosses(const Leader& l, const LabelBox& b) {
    double t0 = 0, t1 = 1, dx = l.x1 - l.x0, dy = l.y1 - l.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.x0 - (b.x0 + kEdgeSlack), (b.x1 - kEdgeSlack) - l.x0, l.y0 - (b.y0 + kEdgeSlack), (b.y1 - kEdgeSlack) - l.y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Parsed artwork, for sizes and element boxes.
class Artwork {
public:
    explicit Artwork(const AssetStore& store) : store_(store) {}
    ~Artwork() {
        for (auto& [path, h] : handles_)
            if (h.handle) g_object_unref(h.handle);
    }
    Artwork(const Artwork&) = delete;
    Artwork& operator=(const Artwork&) = delete;

    // The artwork's size in logical pixels; false when it cannot be read.
    bool size(const std::string& path, double& w, double& h) {
        const Handle& a = handle(path);
        w = a.w;
        h = a.h;
        return a.handle != nullptr;
    }

    // The box an element covers (stroke included) in the artwork's own pixels,
    // with every transform above it and the viewBox applied (empty when it draws
    // nothing: an empty group, a hidden shape); false when the artwork has no
    // element of that id.
    bool element(const std::string& path, const std::string& id, LabelBox& box) {
        const Handle& a = handle(path);
        std::string ref = "#" + id;
        if (!a.handle || !rsvg_handle_has_sub(a.handle, ref.c_str())) return false;
        RsvgRectangle viewport{0, 0, a.w, a.h}, ink, logical;
        GError* err = nullptr;
        bool ok = rsvg_handle_get_geometry_for_layer(a.handle, ref.c_str(), &viewport, &ink, &logical, &err);
        if (err) g_error_free(err);
        box = ok ? LabelBox{ink.x, ink.y, ink.x + ink.width, ink.y + ink.height} : LabelBox{0, 0, 0, 0};
        return true;
    }

private:
    struct Handle {
        RsvgHandle* handle = nullptr;
        double w = 0, h = 0;
    };
    const Handle& handle(const std::string& path) {
        auto it = handles_.find(path);
        if (it != handles_.end()) return it->second;
        Handle a;
        Bytes b = store_.find(path);
        if (!b.empty()) a.handle = rsvg_handle_new_from_data(b.data(), b.size(), nullptr);
        if (a.handle && !rsvg_handle_get_intrinsic_size_in_pixels(a.handle, &a.w, &a.h)) {
            g_object_unref(a.handle);
            a.handle = nullptr;
        }
        return handles_.emplace(path, a).first->second;
    }
    const AssetStore& store_;
    std::map<std::string, Handle> handles_;
};

// One thing a viewer shows, where and on which of its frames.
struct Item {
    enum Kind { Text, Arrow, Picture } kind;
    const Element* element;
    LabelBox box;
    std::optional<LabelBox> ink = std::nullopt;  // a text's glyphs, where its leader starts past them

    bool sharesFrames(const Item& o) const {
        return element->first <= o.element->last && o.element->first <= element->last;
    }
};

// How a message names what a viewer shows.
std::string nameOf(const Item& i) {
    if (i.kind == Item::Arrow) return "arrow \"" + i.element->name + "\"";
    if (i.kind == Item::Picture) return "artwork \"" + i.element->asset + "\"";
    if (i.element->kind == ElementKind::Block) return "text block \"" + i.element->name + "\"";
    // An artwork text has no instance name: it is named by its words.
    std::u32string words;
    for (const text::Paragraph& p : i.element->block->paragraphs)
        for (const text::Run& r : p.runs) words += r.text;
    return "artwork text \"" + text::encodeUtf8(words) + "\"";
}

LabelBox placed(const Element& e, double w, double h) {
    Placement p = e.placementAt(e.first);
    return {p.x, p.y, p.x + w * p.sx, p.y + h * p.sy};
}

class ViewerChecker {
public:
    ViewerChecker(const Lesson& lesson, Artwork& art, Errors& errors)
        : lesson_(lesson), art_(art), errors_(errors) {}

    void check(const ClassDesc& viewer, const PictureViewerParams& params);
    void checkPageLabels(const ClassDesc& clip);

private:
    void fail(const Element& e, const std::string& field, const std::string& message) {
        errors_.push_back(Error{e.source + field, message});
    }
    std::vector<Item> items(const ClassDesc& viewer);
    void checkLabel(const Item& label, const std::vector<Item>& all);

    const Lesson& lesson_;
    Artwork& art_;
    Errors& errors_;
};

std::vector<Item> ViewerChecker::items(const ClassDesc& viewer) {
    std::vector<Item> out;
    for (const Element& e : viewer.timeline) {
        if (e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) {
            text::Layout layout = text::layoutBlock(*e.block, *lesson_.typefaces);
            LabelBox box = placed(e, layout.width, layout.height);
            std::optional<LabelBox> ink = inkOf(layout);
            if (ink) ink = ink->moved(box.x0, box.y0);
            out.push_back({Item::Text, &e, box, ink});
        } else if (e.kind == ElementKind::Art) {
            double w = 0, h = 0;
            if (art_.size(e.asset, w, h)) out.push_back({Item::Picture, &e, placed(e, w, h)});
        } else if (e.kind == ElementKind::Child) {
            // A button child covers its hit area and what its faces draw.
            const ClassDesc* cls = lesson_.find(e.childClass);
            if (!cls || cls->type != ClassType::Button) continue;
            LabelBox b{cls->hit[0], cls->hit[1], cls->hit[0] + cls->hit[2], cls->hit[1] + cls->hit[3]};
            for (const auto& face : cls->faces)
                for (const Element& f : face) {
                    double w = 0, h = 0;
                    if (f.kind != ElementKind::Art || !art_.size(f.asset, w, h)) continue;
                    LabelBox fb = placed(f, w, h);
                    b = {std::min(b.x0, fb.x0), std::min(b.y0, fb.y0), std::max(b.x1, fb.x1), std::max(b.y1, fb.y1)};
                }
            Placement p = e.placementAt(e.first);
            out.push_back({Item::Arrow, &e, {b.x0 + p.x, b.y0 + p.y, b.x1 + p.x, b.y1 + p.y}});
        }
    }
    return out;
}

void ViewerChecker::check(const ClassDesc& viewer, const PictureViewerParams& params) {
    const Box place = *params.place();  // a viewer always keeps its place
    std::vector<Item> all = items(viewer);
    for (size_t i = 0; i < all.size(); ++i) {
        const Item& a = all[i];
        const std::string what = nameOf(a);
        if (!a.box.inside(place))
            fail(*a.element, "", what + " at " + a.box.text() + " reaches outside the viewer's place " +
                                     place.text() + " (" + viewer.name + ")");
        if (a.kind == Item::Picture) continue;
        for (size_t k = i + 1; k < all.size(); ++k) {
            const Item& b = all[k];
            if (b.kind == Item::Picture || (a.kind == Item::Arrow && b.kind == Item::Arrow)) continue;
            if (a.sharesFrames(b) && a.box.overlaps(b.box))
                fail(*b.element, "", nameOf(b) + " at " + b.box.text() + " overlaps " + what + " at " + a.box.text());
        }
        if (a.kind == Item::Text && a.element->label) checkLabel(a, all);
    }
}

void ViewerChecker::checkLabel(const Item& item, const std::vector<Item>& all) {
    const Label& label = *item.element->label;
    // On every page the label is shown, an artwork shown with it draws the target
    // (an element of that id, with ink), and the point lies inside it there.
    const Element& e = *item.element;
    for (int page = e.first; page <= e.last; ++page) {
        const std::string where = e.first == e.last ? "" : " on page " + std::to_string(page) + " of the viewer";
        bool found = false, within = false;
        LabelBox part{};
        for (const Item& art : all) {
            if (art.kind != Item::Picture || !art.element->shownOn(page)) continue;
            LabelBox b;
            if (!art_.element(art.element->asset, label.target, b)) continue;
            Placement p = art.element->placementAt(art.element->first);
            part = {p.x + b.x0 * p.sx, p.y + b.y0 * p.sy, p.x + b.x1 * p.sx, p.y + b.y1 * p.sy};
            found = true;
            // A box of no area draws nothing (librsvg gives every such box as all zeros).
            if (b.width() * b.height() <= 0)
                return fail(e, "/label/target",
                            "\"" + label.target + "\" in artwork \"" + art.element->asset +
                                "\" draws nothing (its box is empty)" + where);
            if (part.contains(label.x, label.y)) {
                within = true;
                break;
            }
        }
        if (!found) return fail(e, "/label/target",
                                "no element with id \"" + label.target + "\" in the artwork shown with the label" + where);
        if (!within) return fail(e, "/label/point",
                                 "point [" + std::to_string(label.x) + ", " + std::to_string(label.y) +
                                     "] lies outside \"" + label.target + "\" at " + part.text() + where);
    }
    if (item.box.contains(label.x, label.y))
        return fail(*item.element, "/label/point", "point lies inside the label's own box " + item.box.text());
    Leader l = leaderLine(item.box, label, item.ink);
    // The leader must leave its own box, not run back across it.
    LabelBox own = item.box;
    if (crosses(l, own))
        fail(*item.element, "/label/from",
             std::string("the leader from side \"") + sideName(l.side) + "\" runs across its own label");
    for (const Item& other : all) {
        if (&other == &item || other.kind == Item::Picture || !other.sharesFrames(item)) continue;
        if (crosses(l, other.box))
            fail(*item.element, "/label",
                 "the leader line crosses " + nameOf(other) + " at " + other.box.text());
    }
}

// A clip's own picture labels (a summary page's labels on its page art): the same
// label checks, each against what the clip shows on the frames the label is shown.
// Where its texts stand against each other is the text placement checks' matter.
void ViewerChecker::checkPageLabels(const ClassDesc& clip) {
    std::vector<Item> all = items(clip);
    for (const Item& a : all)
        if (a.kind == Item::Text && a.element->label) checkLabel(a, all);
}

}  // namespace

ErrorOr<void> checkViewers(const Lesson& lesson, const AssetStore& store) {
    Errors errors;
    Artwork art(store);
    ViewerChecker checker(lesson, art, errors);
    for (const auto& [name, c] : lesson.classes) {
        if (const auto* params = dynamic_cast<const PictureViewerParams*>(c.read.get())) checker.check(c, *params);
        else if (std::any_of(c.timeline.begin(), c.timeline.end(), [](const Element& e) { return bool(e.label); }))
            checker.checkPageLabels(c);
    }
    return errors;
}

}  // namespace lesson
