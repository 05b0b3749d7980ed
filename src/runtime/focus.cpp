/*
 * Chooses which button the keyboard acts on and keeps that choice usable while the lesson's tree
 * changes. Searches for keyboard roles go from the stage root downwards and settle on the first
 * clip whose behaviour gives a usable answer. Focus holds a weak pointer to the control and a flag
 * for the ring, so using the pointer hides the ring without losing the place. Moving and
 * retargeting both pick from the list that order() builds and pass the result to set(). Stage
 * calls follow() at the end of a tick, once the tick's tree changes are applied.
 */
#include "runtime/focus.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

StageBox hitBoxOnStage(const Button& button) {
    const auto& h = button.hitArea();
    // The hit area is x, y, width, height, while the box wants two corners, hence the sums.
    Box out = boundsOf(button.stageMatrix(), {h[0], h[1], h[0] + h[2], h[1] + h[3]});
    return {out.x0, out.y0, out.x1, out.y1};
}

RingBand focusRing(const Button& button, double unit) {
    StageBox hit = hitBoxOnStage(button);
    // The fixed minimums hold while a device pixel is small: unit 1 gives width 3, side 2, above
    // 4; unit 5 gives 10, 5, 5.
    double width = std::max(3.0, 2 * unit), side = std::max(2.0, unit), above = std::max(4.0, unit);
    RingBand r;
    r.inner = {hit.x0 - side, hit.y0 - above, hit.x1 + side, hit.y1 + above};
    r.outer = {r.inner.x0 - width, r.inner.y0 - width, r.inner.x1 + width, r.inner.y1 + width};
    return r;
}

namespace {

// Visits every live object under `clip` in stacking order with the opacity it
// is drawn at (its holders' and its own placement opacities and its own opacity).
template <typename Visit>
void walk(const Clip& clip, double alpha, const Visit& visit) {
    for (const auto& child : clip.children()) {
        double a = alpha * child->placementNow().opacity * child->opacity();
        visit(*child, a);
        if (const Clip* c = child->asClip()) walk(*c, a, visit);
    }
}

bool shown(const Button& b, double alpha) {
    if (alpha <= 0) return false;
    StageBox box = hitBoxOnStage(b);
    // The comparisons are strict, so an empty box, or one that only touches the stage's edge, does
    // not count as shown.
    return box.x1 > box.x0 && box.y1 > box.y0 && box.x1 > 0 && box.y1 > 0 && box.x0 < kStageWidth &&
           box.y0 < kStageHeight;
}

template <typename Visit>
void eachClip(const Stage& stage, const Visit& visit) {
    // The root is offered first because walk() visits only what lies under a clip. Once `visit`
    // returns true, no further clip is offered.
    if (visit(stage.root())) return;
    bool done = false;
    walk(stage.root(), 1, [&](const DisplayObject& o, double) {
        if (done) return;
        if (const Clip* c = o.asClip()) done = visit(*c);
    });
}

Button* childButton(const Clip& clip, const std::string& name) {
    return name.empty() ? nullptr : clip.childButton(name);
}

}  // namespace

PagedScreen pagedScreen(const Stage& stage) {
    PagedScreen out;
    eachClip(stage, [&](const Clip& c) {
        if (!c.behaviour()) return false;
        KeyboardRoles roles = c.behaviour()->keyboardRoles();
        if (roles.next.empty() && roles.previous.empty()) return false;
        out.clip = const_cast<Clip*>(&c);
        // Either button may be null: one declared role is enough to make the clip the paged
        // screen.
        out.previous = childButton(c, roles.previous);
        out.next = childButton(c, roles.next);
        out.page = c.sceneName() + "/" + std::to_string(c.sceneFrame());
        return true;
    });
    return out;
}

std::vector<Button*> choiceRows(const Stage& stage) {
    std::vector<Button*> rows;
    eachClip(stage, [&](const Clip& c) {
        if (!c.behaviour()) return false;
        for (const std::string& name : c.behaviour()->keyboardRoles().choices)
            if (Button* b = childButton(c, name)) rows.push_back(b);
        // Rows come from a single clip: the search ends at the first one that yields a button.
        return !rows.empty();
    });
    std::stable_sort(rows.begin(), rows.end(),
                     [](Button* a, Button* b) { return hitBoxOnStage(*a).y0 < hitBoxOnStage(*b).y0; });
    return rows;
}

// Looks at the button's own opacity only; a faded holder does not make it inactive.
bool Focus::active(const Button& b) { return b.enabled() && b.opacity() == 1.0; }

std::vector<Button*> Focus::order(const Stage& stage, const Button* dimmed) {
    std::vector<Button*> rows = choiceRows(stage);
    std::set<const Button*> choices(rows.begin(), rows.end());
    struct Item {
        Button* button;
        StageBox box;
    };
    std::vector<Item> items;
    walk(stage.root(), 1, [&](DisplayObject& o, double alpha) {
        Button* b = o.asButton();
        if (!b || !shown(*b, alpha) || (!active(*b) && b != dimmed)) return;
        bool responds = b->handlerCount(PointerEvent::Press) + b->handlerCount(PointerEvent::Click) > 0;
        // An answer row counts even when it has no press or click handler.
        if (responds || choices.count(b)) items.push_back({b, hitBoxOnStage(*b)});
    });
    // Rows top to bottom: a control joins the row of the control above it when
    // its middle lies within that control's height. Within a row, right to left.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.box.y0 < b.box.y0; });
    std::vector<Button*> out;
    // Each row is measured against its topmost control, not the latest to join. With a first
    // control from 0 to 40, one from 15 to 55 (middle 35) joins, and one from 30 to 70 (middle 50)
    // starts a new row.
    for (size_t first = 0; first < items.size();) {
        size_t end = first + 1;
        while (end < items.size() && (items[end].box.y0 + items[end].box.y1) / 2 <= items[first].box.y1) ++end;
        std::stable_sort(items.begin() + first, items.begin() + end,
                         [](const Item& a, const Item& b) { return a.box.x1 > b.box.x1; });
        for (size_t i = first; i < end; ++i) out.push_back(items[i].button);
        first = end;
    }
    // A screen's declared sequence fills the places its controls hold in the rows.
    eachClip(stage, [&](const Clip& c) {
        if (!c.behaviour()) return false;
        std::vector<Button*> sequence;
        for (const std::string& name : c.behaviour()->keyboardRoles().sequence)
            if (Button* b = childButton(c, name); b && std::find(out.begin(), out.end(), b) != out.end())
                sequence.push_back(b);
        if (sequence.empty()) return false;
        std::set<const Button*> members(sequence.begin(), sequence.end());
        // Controls outside the sequence keep their slots: order A, B, C, D with sequence D, A
        // becomes D, B, C, A.
        size_t next = 0;
        for (Button*& slot : out)
            if (members.count(slot)) slot = sequence[next++];
        return true;
    });
    return out;
}

// Whether `o` still stands in the tree: each holder up to the root still
// shows it under its name (a discarded control may outlive its frame while a
// handler holds it).
// The control a shown screen names to start on, if it is in `list`.
static Button* startOf(const Stage& stage, const std::vector<Button*>& list) {
    Button* found = nullptr;
    eachClip(stage, [&](const Clip& c) {
        if (!c.behaviour()) return false;
        const std::string start = c.behaviour()->keyboardRoles().start;
        Button* b = start.empty() ? nullptr : childButton(c, start);
        if (!b || std::find(list.begin(), list.end(), b) == list.end()) return false;
        found = b;
        return true;
    });
    return found;
}

// Compares the object itself, not just its name, so a control replaced by another of the same name
// counts as gone. The climb must also end at the stage's root.
bool inTree(const DisplayObject& o) {
    const DisplayObject* at = &o;
    for (const Clip* parent = o.parent(); parent; at = parent, parent = parent->parent())
        if (parent->child(at->name()) != at) return false;
    return &at->stage().root() == at;
}

// Whether a control in the tree is drawn: at some opacity through all its
// holders, and on the stage.
bool drawn(const Button& b) {
    // Multiplies the same opacities as walk(), from the control upwards, leaving out the root's
    // own.
    double alpha = 1;
    const DisplayObject* at = &b;
    for (const Clip* parent = b.parent(); parent; at = parent, parent = parent->parent())
        alpha *= at->placementNow().opacity * at->opacity();
    return shown(b, alpha);
}

Button* Focus::held() const {
    std::shared_ptr<DisplayObject> f = focused_.lock();
    return f && inTree(*f) ? f->asButton() : nullptr;
}

Button* Focus::current() const { return keyboard_ ? held() : nullptr; }

nlohmann::json Focus::pathJson() const {
    Button* b = current();
    return b ? nlohmann::json(b->path()) : nlohmann::json();
}

void Focus::useKeyboard(Stage& stage) {
    if (keyboard_) return;
    keyboard_ = true;
    if (held()) stage.invalidate();
}

void Focus::set(Stage& stage, Button* button) {
    // Comes before the early return, so setting the control already held still brings the ring
    // back.
    useKeyboard(stage);
    if (held() == button) return;
    focused_ = button ? button->shared_from_this() : std::shared_ptr<DisplayObject>();
    stage.invalidate();
}

void Focus::move(Stage& stage, int direction) {
    useKeyboard(stage);
    Button* from = held();
    // Passing the held control as `dimmed` keeps its place in the list, so the move starts from
    // there even if it has become inactive.
    std::vector<Button*> list = order(stage, from);
    auto at = std::find(list.begin(), list.end(), from);
    if (at != list.end() && !active(*from)) {
        // A dimmed control is left, never come back to.
        if (list.size() == 1) return;
        // After the erase, the following control sits at index i. From B in A, B, C, the list
        // becomes A, C with i = 1: forward gives C, back gives A.
        int i = int(at - list.begin());
        list.erase(at);
        int n = int(list.size());
        return set(stage, list[size_t(direction > 0 ? i % n : (i - 1 + n) % n)]);
    }
    if (list.empty()) return set(stage, nullptr);
    if (at == list.end() && direction > 0)
        if (Button* start = startOf(stage, list)) return set(stage, start);
    int n = int(list.size());
    // Adding n keeps the remainder from going negative: from index 0 of 3, a step of -1 gives (0 -
    // 1 + 3) % 3 = 2, the last.
    int i = at == list.end() ? (direction > 0 ? 0 : n - 1) : (int(at - list.begin()) + direction % n + n) % n;
    set(stage, list[size_t(i)]);
}

void Focus::pointerUsed(Stage& stage) {
    if (!keyboard_) return;
    keyboard_ = false;
    if (held()) stage.invalidate();
}

void Focus::retarget(Stage& stage) {
    std::vector<Button*> rows = choiceRows(stage);
    std::vector<Button*> list = order(stage);
    // Answer rows and the Next button are gathered without checking that they are drawn or active,
    // so each must also be in `list`; null is refused too.
    auto inOrder = [&](Button* b) { return b && std::find(list.begin(), list.end(), b) != list.end(); };
    for (Button* r : rows)
        if (inOrder(r)) return set(stage, r);
    if (Button* start = startOf(stage, list)) return set(stage, start);
    Button* next = pagedScreen(stage).next;
    if (inOrder(next)) return set(stage, next);
    set(stage, list.empty() ? nullptr : list.front());
}

void Focus::follow(Stage& stage) {
    if (!keyboard_) return;  // nothing to follow: a tick costs no walk of the tree
    Button* cur = held();
    // Tests drawn(), not active(), so a control that is merely dimmed keeps the focus.
    if (cur && drawn(*cur)) return;
    retarget(stage);
}

}  // namespace lesson
