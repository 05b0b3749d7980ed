#include "content/text_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/behaviour_contract.h"
#include "content/model.h"
#include "text/ink.h"
#include "text/layout.h"
#include "text/typefaces.h"
#include "text/utf.h"

namespace lesson {

namespace {

constexpr double kInset = 2;  // a block's text area is its box less this on every side
// Deeper than any content nests its classes: a walk from the root that goes
// further reports it rather than stopping unseen.
constexpr int kMaxNesting = 16;

const Box kStage{0, 0, kStageWidth, kStageHeight};

// An element with one placement for all its frames; null for one that moves.
const Keyframe* still(const Element& e) { return e.keys.size() == 1 ? &e.keys.front() : nullptr; }

const char* key(const Element& e) { return e.kind == ElementKind::Block ? "/block" : "/artText"; }

std::string nameOf(const Element& e) {
    return e.name.empty() ? "artwork text at " + e.source : "text \"" + e.name + "\"";
}

// A text of a clip, where it stands in the clip and on which of its frames.
struct Placed {
    const Element* element;
    Box extent;               // its box grown by its line extents
    std::vector<Box> lines;   // each line's extent
    int first, last;

    bool sharesFrames(int f, int l) const { return first <= l && f <= last; }
};

// The place a child keeps for itself on its holder (a picture viewer's).
struct Place {
    const Element* element;
    Box box;
};

// The place a class keeps where it stands, in its own coordinates, if any.
std::optional<Box> placeOf(const ClassDesc& c) { return c.read ? c.read->place() : std::nullopt; }

class TextChecker {
public:
    TextChecker(const Lesson& lesson, Errors& errors) : lesson_(lesson), errors_(errors) {}

    void checkBoxes();
    void checkClips();
    void checkStage();

private:
    void fail(const Element& e, const std::string& message) {
        std::string where = e.source + key(e);
        if (reported_.insert(where + message).second) errors_.push_back(Error{where, message});
    }
    const text::Layout& layout(const Element& e);
    std::vector<Box> lineExtents(const Element& e);
    Box extent(const Element& e);
    Placed placed(const Element& e, double x, double y, int first, int last);
    void checkLines(const Element& e);
    std::vector<Placed> textsOf(const ClassDesc& c);
    std::vector<Place> placesOf(const ClassDesc& c);

    const Lesson& lesson_;
    Errors& errors_;
    std::set<std::string> reported_;
    std::map<const text::BlockDesc*, text::Layout> layouts_;
};

const text::Layout& TextChecker::layout(const Element& e) {
    auto it = layouts_.find(e.block.get());
    if (it == layouts_.end()) it = layouts_.emplace(e.block.get(), text::layoutBlock(*e.block, *lesson_.typefaces)).first;
    return it->second;
}

// What a line shows: anything but white space and the invisible direction marks.
bool showsGlyphs(const std::u32string& visual) {
    return std::any_of(visual.begin(), visual.end(), [](char32_t c) {
        return c != U' ' && c != U'\t' && c != 0xA0 && !(c >= 0x200E && c <= 0x200F) && !(c >= 0x202A && c <= 0x202E);
    });
}

// The extent of each line that shows something, in the text's own coordinates:
// from the line's left to its right end, from its typefaces' ascent above its
// baseline to their descent below.
std::vector<Box> TextChecker::lineExtents(const Element& e) {
    std::vector<Box> out;
    for (const text::Line& line : layout(e).lines) {
        if (!showsGlyphs(line.visual)) continue;
        double up = 0, down = 0;
        for (const text::LineRun& run : line.runs) {
            const text::Typeface* face = lesson_.typefaces->byId(run.typeface);
            if (!face || run.glyphs.empty()) continue;
            up = std::max(up, face->ascent() * run.size);
            down = std::max(down, face->descent() * run.size);
        }
        out.push_back({line.left, line.baseline - up, line.right, line.baseline + down});
    }
    return out;
}

// The text's box grown to take in its line extents.
Box TextChecker::extent(const Element& e) {
    const text::Layout& l = layout(e);
    Box r{0, 0, l.width, l.height};
    for (const Box& line : lineExtents(e)) r = r.joined(line);
    return r;
}

// The same words drawn again a few pixels off are the text's own shadow or glow.
bool shadowOf(const Placed& a, const Placed& b) {
    auto words = [](const Element& e) {
        std::u32string all;
        for (const text::Paragraph& p : e.block->paragraphs)
            for (const text::Run& r : p.runs) all += r.text;
        return all;
    };
    return std::abs(a.extent.x0 - b.extent.x0) <= 6 && std::abs(a.extent.y0 - b.extent.y0) <= 6 &&
           words(*a.element) == words(*b.element);
}

bool linesOverlap(const Placed& a, const Placed& b) {
    for (const Box& p : a.lines)
        for (const Box& q : b.lines)
            if (p.overlaps(q)) return true;
    return false;
}

// A paragraph block's lines stay in its text area: each one within its width and
// the last baseline within its height (a point block's box is made to fit its lines).
void TextChecker::checkLines(const Element& e) {
    const text::Layout& l = layout(e);
    if (e.block->kind != text::Kind::Paragraph) return;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const text::Line& line = l.lines[i];
        if (line.right <= line.left) continue;
        if (line.left < kInset - kEdgeSlack || line.right > l.width - kInset + kEdgeSlack)
            fail(e, nameOf(e) + ": line " + std::to_string(i + 1) + " runs from " + std::to_string(line.left) +
                        " to " + std::to_string(line.right) + ", outside its box's width " + std::to_string(l.width));
    }
    if (!l.lines.empty() && l.lines.back().baseline > l.height - kInset + kEdgeSlack)
        fail(e, nameOf(e) + ": its lines run " + std::to_string(l.lines.back().baseline - (l.height - kInset)) +
                    " px below its box (height " + std::to_string(l.height) + ")");
}

void TextChecker::checkBoxes() {
    for (const auto& [name, c] : lesson_.classes) {
        for (const Element& e : c.timeline)
            if (e.block) checkLines(e);
        for (const auto& face : c.faces)
            for (const Element& e : face)
                if (e.block) checkLines(e);
    }
}

Placed TextChecker::placed(const Element& e, double x, double y, int first, int last) {
    Placed p{&e, extent(e).moved(x, y), lineExtents(e), first, last};
    for (Box& r : p.lines) r = r.moved(x, y);
    return p;
}

// The still texts a clip shows: its own, and those of its one-frame child clips
// other than picture viewers, in the clip's coordinates.
std::vector<Placed> TextChecker::textsOf(const ClassDesc& c) {
    std::vector<Placed> out;
    for (const Element& e : c.timeline) {
        const Keyframe* at = still(e);
        if (!at) continue;
        if (e.block) {
            out.push_back(placed(e, at->x, at->y, e.first, e.last));
            continue;
        }
        if (e.kind != ElementKind::Child) continue;
        const ClassDesc* child = lesson_.find(e.childClass);
        if (!child || child->type != ClassType::Clip || child->frames != 1 || placeOf(*child)) continue;
        for (const Element& inner : child->timeline)
            if (const Keyframe* in = still(inner); in && inner.block)
                out.push_back(placed(inner, at->x + in->x, at->y + in->y, e.first, e.last));
    }
    return out;
}

std::vector<Place> TextChecker::placesOf(const ClassDesc& c) {
    std::vector<Place> out;
    for (const Element& e : c.timeline) {
        const Keyframe* at = still(e);
        const ClassDesc* child = e.kind == ElementKind::Child ? lesson_.find(e.childClass) : nullptr;
        std::optional<Box> place = child ? placeOf(*child) : std::nullopt;
        if (at && place) out.push_back({&e, place->moved(at->x, at->y)});
    }
    return out;
}

// No two texts that show together overlap, and none stands under a viewer's place.
void TextChecker::checkClips() {
    for (const auto& [name, c] : lesson_.classes) {
        if (c.type != ClassType::Clip) continue;
        std::vector<Placed> texts = textsOf(c);
        std::vector<Place> places = placesOf(c);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Placed& a = texts[i];
            for (std::size_t k = i + 1; k < texts.size(); ++k) {
                const Placed& b = texts[k];
                if (b.sharesFrames(a.first, a.last) && linesOverlap(a, b) && !shadowOf(a, b))
                    fail(*b.element, nameOf(*b.element) + " at " + b.extent.text() + " overlaps " +
                                         nameOf(*a.element) + " at " + a.extent.text() + " (" + name + ")");
            }
            for (const Place& v : places)
                if (a.sharesFrames(v.element->first, v.element->last) && a.extent.overlaps(v.box))
                    fail(*a.element, nameOf(*a.element) + " at " + a.extent.text() + " stands under the place " +
                                         v.box.text() + " of " + v.element->childClass + " (" + name + ")");
        }
    }
}

// Every still text of every clip and button shown from the root, and every
// place a child keeps (at its first frame's placement), lies on the stage.
void TextChecker::checkStage() {
    const ClassDesc* root = lesson_.find("LessonRoot");
    if (!root) return;
    bool tooDeep = false;
    // `allStill`: every placement from the root down to `c` is one for all frames.
    std::function<void(const ClassDesc&, double, double, int, bool)> walk = [&](const ClassDesc& c, double x,
                                                                                double y, int depth, bool allStill) {
        if (depth > kMaxNesting) {
            if (!tooDeep)
                errors_.push_back(Error{c.source, "class " + c.name + " stands " + std::to_string(depth) +
                                                      " classes below LessonRoot, deeper than the " +
                                                      std::to_string(kMaxNesting) + " the checks follow"});
            tooDeep = true;
            return;
        }
        auto onStage = [&](const Element& e, double ox, double oy) {
            const Keyframe* at = still(e);
            if (!allStill || !at || !e.block) return;
            for (Box r : lineExtents(e)) {
                r = r.moved(ox + at->x, oy + at->y);
                if (!r.inside(kStage)) fail(e, nameOf(e) + ": a line at " + r.text() + " reaches outside the stage");
            }
        };
        for (const auto& face : c.faces)
            for (const Element& e : face) onStage(e, x, y);
        for (const Element& e : c.timeline) {
            onStage(e, x, y);
            const ClassDesc* child = e.kind == ElementKind::Child ? lesson_.find(e.childClass) : nullptr;
            if (!child) continue;
            Placement p = e.placementAt(e.first);
            if (std::optional<Box> place = placeOf(*child)) {
                Box onStage = place->moved(x + p.x, y + p.y);
                if (!onStage.inside(kStage))
                    errors_.push_back(Error{e.source + "/at", "the place of " + child->name + " at " + onStage.text() +
                                                                  " reaches outside the stage"});
            }
            walk(*child, x + p.x, y + p.y, depth + 1, allStill && still(e));
        }
    };
    walk(*root, 0, 0, 0, true);
}

}  // namespace

ErrorOr<void> checkInkCollisions(const Lesson& lesson) {
    Errors errors;
    text::InkChecker checker(*lesson.typefaces);
    auto check = [&](const Element& e) {
        if (!e.block) return;
        for (const text::InkCollision& c : checker.check(*e.block))
            errors.push_back(Error{e.source + key(e),
                                   "the word \"" + text::encodeUtf8(c.word) + "\" in typeface " + c.typeface + ": the ink of " +
                                       text::encodeUtf8(std::u32string(1, c.first)) + " runs into that of " +
                                       text::encodeUtf8(std::u32string(1, c.second)) + " (" + std::to_string(c.overlap) +
                                       " px shared at " + std::to_string(text::kInkPixelsPerEm) +
                                       " px per em, beyond the joining stroke)"});
    };
    for (const auto& [name, c] : lesson.classes) {
        for (const Element& e : c.timeline) check(e);
        for (const auto& face : c.faces)
            for (const Element& e : face) check(e);
    }
    return errors;
}

ErrorOr<void> checkTextPlacement(const Lesson& lesson) {
    Errors errors;
    TextChecker checker(lesson, errors);
    checker.checkBoxes();
    checker.checkClips();
    checker.checkStage();
    return errors;
}

}  // namespace lesson
