#include "runtime/stage.h"

#include <sstream>
#include <utility>

#include "text/layout.h"
#include "text/typefaces.h"
#include "text/utf.h"

namespace lesson {

Stage::Stage(const Lesson& lesson, const AssetStore& assets, std::unique_ptr<Sounds> sounds)
    : lesson_(lesson), assets_(assets), layouts_(std::make_unique<text::LayoutCache>(*lesson.typefaces)),
      sounds_(std::move(sounds)) {
    const ClassDesc* rootClass = lesson_.find("LessonRoot");
    root_ = std::make_shared<Clip>(*this, *rootClass, nullptr, nullptr);
    dispatch([this] {
        root_->makeBehaviour();
        root_->playing_ = true;
        root_->enterFrame(1);
    });
}

Stage::~Stage() {
    requests_.clear();
    if (root_) root_->discard();
}

// ------------------------------------------------------------ tree changes

void Stage::request(DisplayObject& target, std::function<void()> change) {
    requests_.push_back({target.weak_from_this(), std::move(change)});
    if (dispatching_ == 0) applyRequests();
}

void Stage::dispatch(const std::function<void()>& step) {
    ++dispatching_;
    step();
    --dispatching_;
    if (dispatching_ == 0) applyRequests();
}

void Stage::applyRequests() {
    ++dispatching_;
    while (!requests_.empty()) {
        Request r = std::move(requests_.front());
        requests_.pop_front();
        std::deque<Request> waiting = std::exchange(requests_, {});
        if (!r.target.expired()) r.change();
        // What this change asked for goes first, then what was waiting.
        for (Request& w : waiting) requests_.push_back(std::move(w));
    }
    --dispatching_;
}

// -------------------------------------------------------------------- tick

void Stage::advanceTree(Clip& clip) {
    // A clip made during this tick (by its holder's new frame) waits for the next.
    if (clip.bornTick_ < ticks_) clip.advance();
    // Advancing a clip changes only its own children, so its holder's list
    // stays as it is while this walks it.
    for (const Element& e : clip.cls_.timeline) {
        auto it = clip.live_.find(&e);
        if (it != clip.live_.end())
            if (Clip* c = it->second->asClip()) advanceTree(*c);
    }
}

void Stage::runTickHandlers(Clip& clip) {
    const std::string scene = root_->sceneName();
    for (size_t i = 0, n = clip.ticks_.size(); i < n; ++i) {
        const TickHandler& h = clip.ticks_[i];
        if (h.scene.empty() || h.scene == scene) h.run();
    }
    for (const Element& e : clip.cls_.timeline) {
        auto it = clip.live_.find(&e);
        if (it != clip.live_.end())
            if (Clip* c = it->second->asClip()) runTickHandlers(*c);
    }
}

void Stage::tick() {
    ++ticks_;
    // Every playing clip advances, then every per-tick handler runs; what the
    // frame actions and the handlers ask of the tree is applied after each pass.
    dispatch([this] { advanceTree(*root_); });
    dispatch([this] { runTickHandlers(*root_); });
    // The focus follows what the tick changed: a new page, a control gone or dimmed.
    focus_.follow(*this);
}

// ------------------------------------------------------------------ pointer

namespace {

Button* hitIn(const Clip& clip, double x, double y) {
    std::vector<std::shared_ptr<DisplayObject>> kids = clip.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject& o = **it;
        if (Clip* c = o.asClip()) {
            if (Button* b = hitIn(*c, x, y)) return b;
            continue;
        }
        Button* b = o.asButton();
        Matrix m;
        if (!b->stageMatrix().invert(m)) continue;  // scaled to nothing
        double lx = x, ly = y;
        m.apply(lx, ly);
        const auto& h = b->hitArea();
        if (lx >= h[0] && lx < h[0] + h[2] && ly >= h[1] && ly < h[1] + h[3]) return b;
    }
    return nullptr;
}

}  // namespace

Button* Stage::buttonAt(double x, double y) const { return hitIn(*root_, x, y); }

Face Stage::faceFor(const Button& b) const {
    // Away from the pointer, or inactive, a button shows its up face.
    if (!b.enabled() || hovered_.lock().get() != &b) return Face::Up;
    return pressed_.lock().get() == &b ? Face::Down : Face::Over;
}

void Stage::updateHover(double x, double y) {
    // The button under the pointer is remembered whatever its state, so the
    // one the pointer leaves always returns to its up face.
    Button* now = buttonAt(x, y);
    std::shared_ptr<DisplayObject> before = hovered_.lock();
    hovered_.reset();
    if (now) hovered_ = now->shared_from_this();
    if (before && before.get() != now) before->asButton()->setFace(faceFor(*before->asButton()));
    if (now) now->setFace(faceFor(*now));
}

void Stage::pointerMove(double x, double y) { updateHover(x, y); }

void Stage::pointerDown(double x, double y) {
    focus_.pointerUsed(*this);
    updateHover(x, y);
    Button* b = buttonAt(x, y);
    if (!b || !b->enabled()) return;  // a disabled button swallows the press
    pressed_ = b->shared_from_this();
    b->setFace(faceFor(*b));
    b->fire(PointerEvent::Press);
}

void Stage::pointerUp(double x, double y) {
    Button* p = nullptr;
    if (std::shared_ptr<DisplayObject> pressed = pressed_.lock()) p = pressed->asButton();
    pressed_.reset();
    updateHover(x, y);
    if (p) {
        p->setFace(faceFor(*p));
        // A click is a press and a release over the same button.
        if (p == buttonAt(x, y) && p->enabled()) p->fire(PointerEvent::Click);
    }
    updateHover(x, y);
}

// ------------------------------------------------------------------- scenes

void Stage::gotoScene(const std::string& scene) {
    const SceneDesc* s = root_->cls().scene(scene);
    if (!s) return;
    root_->gotoAndPlay(s->first);
}

// ------------------------------------------------------------------- lookup

DisplayObject* Stage::find(const std::string& path) const {
    DisplayObject* cur = root_.get();
    std::stringstream in(path);
    std::string seg;
    bool any = false;
    while (std::getline(in, seg, '/')) {
        any = true;
        Clip* c = cur ? cur->asClip() : nullptr;
        if (!c || seg.empty()) return nullptr;
        DisplayObject* next = c->child(seg);
        if (!next)
            for (const auto& kid : c->children())
                if (kid->cls().name == seg) {
                    next = kid.get();
                    break;
                }
        cur = next;
    }
    return any ? cur : nullptr;
}

// -------------------------------------------------------------------- state

namespace {

void describeTree(const Clip& clip, nlohmann::json& controls, nlohmann::json& clips, nlohmann::json& blocks,
                  nlohmann::json& artTexts) {
    for (const Element& e : clip.cls().timeline) {
        if (!e.shownOn(clip.frame())) continue;
        if (e.kind == ElementKind::Block) blocks.push_back(e.name);
        if (e.kind == ElementKind::ArtText && !e.name.empty()) artTexts.push_back(e.name);
        if (e.kind != ElementKind::Child) continue;
        std::shared_ptr<DisplayObject> o = clip.childFor(e);
        if (!o) continue;
        if (Button* b = o->asButton()) {
            controls[b->path()] = {{"class", b->cls().name},
                                   {"opacity", b->opacity()},
                                   {"enabled", b->enabled()},
                                   {"face", faceName(b->face())},
                                   {"press", b->handlerCount(PointerEvent::Press)},
                                   {"click", b->handlerCount(PointerEvent::Click)}};
            for (const Element& fe : b->cls().faces[int(b->face())])
                if (fe.kind == ElementKind::Block) blocks.push_back(fe.name);
        } else if (Clip* c = o->asClip()) {
            nlohmann::json entry = {{"class", c->cls().name}, {"frame", c->frame()}, {"playing", c->playing()}};
            if (c->behaviour()) c->behaviour()->describe(entry);
            clips[c->path()] = entry;
            describeTree(*c, controls, clips, blocks, artTexts);
        }
    }
}

// What goes with the focused control: the words on its face, then its holder's
// note on it (a picture viewer's page, «١ من ٢»); null when no ring shows or
// the control carries no words.
nlohmann::json focusReads(const Button* b) {
    if (!b) return nullptr;
    std::u32string words;
    for (const Element& e : b->cls().faces[int(b->face())]) {
        if (!e.block) continue;  // only a text block or an artwork text has one
        for (const text::Paragraph& p : e.block->paragraphs) {
            if (!words.empty()) words += U' ';
            for (const text::Run& r : p.runs) words += r.text;
        }
    }
    std::string out = text::encodeUtf8(words);
    // A control always has a holder (the root is a clip); a holder with a behaviour may add a note.
    const Behaviour* owner = b->parent()->behaviour();
    if (std::string note = owner ? owner->focusNote(*b) : ""; !note.empty())
        out += (out.empty() ? "" : " ") + note;
    return out.empty() ? nlohmann::json(nullptr) : nlohmann::json(out);
}

}  // namespace

nlohmann::json Stage::state() const {
    nlohmann::json controls = nlohmann::json::object(), clips = nlohmann::json::object();
    nlohmann::json blocks = nlohmann::json::array(), artTexts = nlohmann::json::array();
    describeTree(*root_, controls, clips, blocks, artTexts);
    nlohmann::json sounds = nlohmann::json::array();
    for (const std::string& s : sounds_->playing(ticks_)) sounds.push_back(s);
    nlohmann::json out = {{"scene", root_->sceneName()},
                          {"frame", root_->sceneFrame()},
                          {"playing", root_->playing()},
                          {"quit", quit_},
                          {"focus", focus_.pathJson()},
                          {"focus_reads", focusReads(focus_.current())},
                          {"tick", ticks_},
                          {"controls", controls},
                          {"clips", clips},
                          {"blocks", blocks},
                          {"art_texts", artTexts},
                          {"sounds", sounds},
                          {"tick_handlers", root_->tickHandlerCount()}};
    if (root_->behaviour()) root_->behaviour()->describe(out);
    return out;
}

}  // namespace lesson
