#include "runtime/display.h"

#include <algorithm>
#include <cmath>

#include "runtime/stage.h"
#include "text/typefaces.h"

namespace lesson {

Matrix placementMatrix(const Placement& p) {
    return Matrix::translation(p.x + p.ox, p.y + p.oy)
        .rotated(p.rotation * M_PI / 180.0)
        .scaled(p.sx, p.sy)
        .translated(-p.ox, -p.oy);
}

// ---------------------------------------------------------------- DisplayObject

DisplayObject::DisplayObject(Stage& stage, const ClassDesc& cls, const Element* placement, Clip* parent)
    : stage_(stage), cls_(cls), placement_(placement), parent_(parent), name_(placement ? placement->name : "") {}

std::string DisplayObject::path() const {
    if (!parent_) return "";
    std::string up = parent_->path();
    return up.empty() ? name_ : up + "/" + name_;
}

Placement DisplayObject::placementNow() const {
    if (!placement_ || !parent_) return Placement{};
    return parent_->placementOf(*placement_);
}

Matrix DisplayObject::stageMatrix() const {
    Matrix local = placementMatrix(placementNow());
    if (!parent_) return local;
    return local.then(parent_->stageMatrix());
}

// ---------------------------------------------------------------------- Button

void Button::attach(PointerEvent event, const std::string& handlerName, Handler run) {
    auto& list = handlers(event);
    for (const NamedHandler& h : list)
        if (h.name == handlerName) return;
    list.push_back({handlerName, std::move(run)});
}

void Button::fire(PointerEvent event) {
    // The handlers attached when the event came; one attached meanwhile waits
    // for the next. What they ask of the tree is applied once they all return
    // (the button may be gone then: nothing here touches it after).
    const std::deque<NamedHandler>& list = handlers(event);
    stage_.dispatch([&list, n = list.size()] {
        for (size_t i = 0; i < n; ++i) list[i].run();
    });
}

void Button::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    setFace(stage_.faceFor(*this));  // an inactive control never shows its over or down face
    stage_.invalidate();
}

void Button::setFace(Face f) {
    if (f == face_) return;
    face_ = f;
    stage_.invalidate();
}

void Button::discard() {
    press_.clear();
    click_.clear();
}

// ------------------------------------------------------------------------ Clip

Clip::Clip(Stage& stage, const ClassDesc& cls, const Element* placement, Clip* parent)
    : DisplayObject(stage, cls, placement, parent), bornTick_(stage.ticks()) {
    if (placement) offsets_ = placement->offsets;
}

Clip::~Clip() = default;

const nlohmann::json& Clip::args() const {
    static const nlohmann::json empty = nlohmann::json::object();
    return placement_ ? placement_->args : empty;
}

std::string Clip::sceneName() const {
    const SceneDesc* s = scene();
    return s ? s->name : "";
}

int Clip::sceneFrame() const {
    const SceneDesc* s = scene();
    return s ? frame_ - s->first + 1 : frame_;
}

void Clip::stop() { playing_ = false; }
void Clip::play() { playing_ = true; }

void Clip::gotoAndPlay(int frame) {
    stage_.request(*this, [this, frame] {
        playing_ = true;
        enterFrame(std::clamp(frame, 1, cls_.frames));
    });
}

void Clip::gotoAndStop(int frame) {
    stage_.request(*this, [this, frame] {
        playing_ = false;
        enterFrame(std::clamp(frame, 1, cls_.frames));
    });
}

void Clip::step(int direction) {
    stage_.request(*this, [this, direction] { stepNow(direction); });
}

void Clip::stepNow(int direction) {
    playing_ = false;
    int lo = 1, hi = cls_.frames;
    if (const SceneDesc* s = scene()) {
        lo = s->first;
        hi = s->first + s->length - 1;
    }
    int target = frame_ + (direction < 0 ? -1 : 1);
    if (target < lo || target > hi) return;
    enterFrame(target);
}

void Clip::advance() {
    if (!playing_) return;
    enterFrame(frame_ >= cls_.frames ? 1 : frame_ + 1);
}

void Clip::setFrameAction(int frame, Handler action) { actions_[frame] = std::move(action); }

void Clip::attachTick(const std::string& name, Handler run, const std::string& scene) {
    for (const TickHandler& t : ticks_)
        if (t.name == name) return;
    ticks_.push_back({name, std::move(run), scene});
}

namespace {

// Whether a clip's own artwork and texts stand the same on frames a and b, so
// moving between them changes nothing on screen.
bool looksSame(const ClassDesc& cls, int a, int b) {
    if (a == b) return true;
    for (const Element& e : cls.timeline) {
        if (e.kind == ElementKind::Sound) continue;
        bool sa = e.shownOn(a), sb = e.shownOn(b);
        if (sa != sb) return false;
        if (!sa) continue;
        Placement pa = e.placementAt(a), pb = e.placementAt(b);
        if (pa.x != pb.x || pa.y != pb.y || pa.sx != pb.sx || pa.sy != pb.sy || pa.rotation != pb.rotation ||
            pa.opacity != pb.opacity || pa.ox != pb.ox || pa.oy != pb.oy)
            return false;
    }
    return true;
}

}  // namespace

void Clip::enterFrame(int frame) {
    if (frame_ == 0 || !looksSame(cls_, frame_, frame)) stage_.invalidate();
    frame_ = frame;
    syncChildren();
    startSounds(frame);
    // The frame's action runs inside the stage's dispatch: a frame it jumps to
    // is entered after it returns, never from inside it.
    auto it = actions_.find(frame);
    if (it != actions_.end()) it->second();
}

void Clip::syncChildren() {
    // Discard first, so a child replaced by another of the same name is gone
    // before the new one is created.
    for (const Element& e : cls_.timeline) {
        if (e.kind != ElementKind::Child || e.shownOn(frame_)) continue;
        auto it = live_.find(&e);
        if (it == live_.end()) continue;
        std::shared_ptr<DisplayObject> gone = it->second;
        live_.erase(it);
        gone->discard();
        stage_.invalidate();
    }
    for (const Element& e : cls_.timeline) {
        if (e.kind != ElementKind::Child || !e.shownOn(frame_) || live_.count(&e)) continue;
        std::shared_ptr<DisplayObject> made = create(e);
        if (made) stage_.invalidate();
    }
}

std::shared_ptr<DisplayObject> Clip::create(const Element& e) {
    const ClassDesc* cls = stage_.lesson().find(e.childClass);
    if (!cls) return nullptr;  // the content checker rejects this; never met at run time
    if (cls->type == ClassType::Button) {
        auto b = std::make_shared<Button>(stage_, *cls, &e, this);
        live_[&e] = b;
        return b;
    }
    auto c = std::make_shared<Clip>(stage_, *cls, &e, this);
    live_[&e] = c;
    c->makeBehaviour();
    c->playing_ = true;
    c->enterFrame(1);
    return c;
}

void Clip::makeBehaviour() {
    // The registry that checked the content; every name it meets there is known.
    const auto* registry = dynamic_cast<const BehaviourRegistry*>(stage_.lesson().behaviours);
    if (cls_.behaviour.empty() || !registry) return;
    const BehaviourKind* kind = registry->find(cls_.behaviour);
    if (!kind) return;
    behaviour_ = kind->make(cls_.read.get(), args());
    behaviour_->attach(*this);
}

void Clip::startSounds(int frame) {
    // A page's cue (a sound on a frame of a clip paged by Previous and Next)
    // that still plays is not started again: paging back to its page would
    // otherwise lay copy over copy, louder and echoing. Other sounds start
    // each time, as feedback does.
    bool paged = false;
    if (behaviour_) {
        KeyboardRoles roles = behaviour_->keyboardRoles();
        paged = !roles.next.empty() || !roles.previous.empty();
    }
    for (const Element& e : cls_.timeline) {
        if (e.kind != ElementKind::Sound || e.first != frame) continue;
        if (paged) {
            std::vector<std::string> playing = stage_.sounds().playing(stage_.ticks());
            if (std::find(playing.begin(), playing.end(), e.asset) != playing.end()) continue;
        }
        stage_.sounds().play(e.asset, stage_.ticks());
    }
}

DisplayObject* Clip::child(const std::string& name) const {
    for (const Element& e : cls_.timeline) {
        if (e.kind != ElementKind::Child || e.name != name) continue;
        auto it = live_.find(&e);
        if (it != live_.end()) return it->second.get();
    }
    return nullptr;
}

Clip* Clip::childClip(const std::string& name) const {
    DisplayObject* o = child(name);
    return o ? o->asClip() : nullptr;
}

Button* Clip::childButton(const std::string& name) const {
    DisplayObject* o = child(name);
    return o ? o->asButton() : nullptr;
}

std::shared_ptr<DisplayObject> Clip::childFor(const Element& e) const {
    auto it = live_.find(&e);
    return it == live_.end() ? nullptr : it->second;
}

Placement Clip::placementOf(const Element& e) const {
    Placement p = e.placementAt(frame_);
    if (e.faceShift)
        if (const Button* b = childButton(e.faceShift->button)) {
            if (b->face() == Face::Over) p.x += e.faceShift->overX, p.y += e.faceShift->overY;
            if (b->face() == Face::Down) p.x += e.faceShift->downX, p.y += e.faceShift->downY;
        }
    if (e.name.empty()) return p;
    auto it = offsets_.find(e.name);
    if (it != offsets_.end()) {
        p.x += it->second.first;
        p.y += it->second.second;
    }
    return p;
}

std::vector<std::shared_ptr<DisplayObject>> Clip::children() const {
    std::vector<std::shared_ptr<DisplayObject>> out;
    for (const Element& e : cls_.timeline)
        if (auto c = childFor(e)) out.push_back(c);
    return out;
}

void Clip::discard() {
    auto live = std::move(live_);
    live_.clear();
    for (auto& [e, obj] : live) obj->discard();
    ticks_.clear();
    actions_.clear();
}

}  // namespace lesson
