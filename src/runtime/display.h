// The live display tree: clips (a playhead over frames, with frame actions and
// named children created and discarded with their frames) and command buttons
// (faces, opacity, enabled flag, press and click handlers). One object per live
// instance; the descriptions they come from are immutable (model.h).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/geometry.h"
#include "runtime/behaviour.h"
#include "content/model.h"

namespace lesson {

class Stage;

// The matrix that puts an element with this placement into its holder.
Matrix placementMatrix(const Placement& p);
class Clip;
class Button;

using Handler = std::function<void()>;

// A handler kept under its name, so attaching the same handler twice to the
// same event changes nothing.
struct NamedHandler {
    std::string name;
    Handler run;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject(Stage& stage, const ClassDesc& cls, const Element* placement, Clip* parent);
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    const std::string& name() const { return name_; }
    const ClassDesc& cls() const { return cls_; }
    Clip* parent() const { return parent_; }
    Stage& stage() const { return stage_; }
    const Element* placement() const { return placement_; }
    // The '/'-separated chain of names from the root ("" for the root).
    std::string path() const;

    // The object's own opacity, applied over its placement's (a dimmed control's 0.5).
    virtual double opacity() const { return 1; }

    // The placement within the parent on the parent's current frame, with the
    // parent's offsets for this name applied.
    Placement placementNow() const;
    // The object's transform to stage coordinates.
    Matrix stageMatrix() const;

    virtual Clip* asClip() { return nullptr; }
    virtual Button* asButton() { return nullptr; }
    const Clip* asClip() const { return const_cast<DisplayObject*>(this)->asClip(); }
    const Button* asButton() const { return const_cast<DisplayObject*>(this)->asButton(); }

    // Ends the object: every handler on it is dropped, and its children end too.
    virtual void discard() {}

protected:
    Stage& stage_;
    const ClassDesc& cls_;
    const Element* placement_;
    Clip* parent_;
    std::string name_;
};

enum class PointerEvent { Press, Click };

class Button final : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
    Button* asButton() override { return this; }

    // Attaches `run` under `handlerName`; nothing happens when a handler of that
    // name is already attached to the same event.
    void attach(PointerEvent event, const std::string& handlerName, Handler run);
    size_t handlerCount(PointerEvent event) const { return handlers(event).size(); }
    std::vector<std::string> handlerNames(PointerEvent event) const {
        std::vector<std::string> names;
        for (const NamedHandler& h : handlers(event)) names.push_back(h.name);
        return names;
    }
    // Runs the handlers attached to the event, in the order they were attached,
    // as one dispatch of the stage: the tree changes they ask for (which may
    // discard the button) are applied once they have all returned.
    void fire(PointerEvent event);

    // A control is active (opacity 1, responding to the pointer) or inactive
    // (dimmed to 0.5, swallowing the pointer without acting). The state is kept
    // once: the opacity and the enabled flag are both read from it.
    static constexpr double kInactiveOpacity = 0.5;
    void setActive(bool active);
    bool enabled() const { return active_; }
    double opacity() const override { return active_ ? 1.0 : kInactiveOpacity; }

    Face face() const { return face_; }
    void setFace(Face f);
    // The hit area in the button's own coordinates.
    const std::array<double, 4>& hitArea() const { return cls_.hit; }

    void discard() override;

private:
    // Deques: a handler attached while the list runs leaves the running one in place.
    std::deque<NamedHandler>& handlers(PointerEvent e) { return e == PointerEvent::Press ? press_ : click_; }
    const std::deque<NamedHandler>& handlers(PointerEvent e) const { return e == PointerEvent::Press ? press_ : click_; }
    std::deque<NamedHandler> press_, click_;
    Face face_ = Face::Up;
    bool active_ = true;
};

// A per-tick handler. `scene`, when set, limits it to the root's scene of that
// name: it is kept attached but does nothing while another scene is shown.
struct TickHandler {
    std::string name;
    Handler run;
    std::string scene;
};

class Clip final : public DisplayObject {
public:
    Clip(Stage& stage, const ClassDesc& cls, const Element* placement, Clip* parent);
    ~Clip() override;
    Clip* asClip() override { return this; }

    // --- playhead ---
    int frame() const { return frame_; }          // absolute frame of the clip
    int frameCount() const { return cls_.frames; }
    bool playing() const { return playing_; }
    void stop();
    void play();
    // Frame changes change the tree (children of the frames left are discarded,
    // those of the new frame created). Asked for while the stage dispatches an
    // event, a tick or a frame action, they are applied once it returns, in the
    // order asked (Stage::request); asked for outside, at once.
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    // Moves one frame forward (+1) or back (-1) and holds. Never leaves the
    // current scene, nor the clip's frame range: at an end the clip stays.
    void step(int direction);

    // --- scenes (the root) ---
    const SceneDesc* scene() const { return cls_.sceneOfFrame(frame_); }
    std::string sceneName() const;
    int sceneFrame() const;  // the frame within the current scene (the frame itself without scenes)

    // --- actions and handlers ---
    void setFrameAction(int frame, Handler action);
    void attachTick(const std::string& name, Handler run, const std::string& scene = "");
    size_t tickHandlerCount() const { return ticks_.size(); }
    std::vector<std::string> tickHandlerNames() const {
        std::vector<std::string> names;
        for (const TickHandler& t : ticks_) names.push_back(t.name);
        return names;
    }

    // --- children ---
    DisplayObject* child(const std::string& name) const;
    Clip* childClip(const std::string& name) const;
    Button* childButton(const std::string& name) const;
    // Live children in stacking order, bottom first.
    std::vector<std::shared_ptr<DisplayObject>> children() const;
    std::shared_ptr<DisplayObject> childFor(const Element& e) const;
    // Where one of the clip's own elements stands on the current frame, moved
    // by the offsets its holder gave this instance for the element's name.
    Placement placementOf(const Element& e) const;

    Behaviour* behaviour() const { return behaviour_.get(); }
    // The placement args given to this instance by its holder.
    const nlohmann::json& args() const;

    void discard() override;

private:
    friend class Stage;
    // The stage's tick: one frame on (wrapping to frame 1 after the last).
    void advance();
    void stepNow(int direction);
    void enterFrame(int frame);
    void syncChildren();
    void startSounds(int frame);
    // Makes and attaches the behaviour the class names, before frame 1 is entered.
    void makeBehaviour();
    std::shared_ptr<DisplayObject> create(const Element& e);

    int frame_ = 0;
    bool playing_ = true;
    std::map<int, Handler> actions_;
    std::deque<TickHandler> ticks_;
    std::map<const Element*, std::shared_ptr<DisplayObject>> live_;
    std::map<std::string, std::pair<double, double>> offsets_;
    std::unique_ptr<Behaviour> behaviour_;
    long bornTick_;  // the stage's tick count when the clip was created: it first advances on the next tick
};

}  // namespace lesson
