// The stage: the lesson root and everything under it, the display tick, pointer
// dispatch, sounds and the quit request. The window loop and the headless
// driver both run the lesson through this one interface.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "runtime/display.h"
#include "runtime/focus.h"
#include "content/model.h"
#include "runtime/sounds.h"
#include "runtime/ticks.h"

namespace lesson {

namespace text { class LayoutCache; }

class Stage {
public:
    // `lesson` must outlive the stage. Creates the root and shows its frame 1,
    // playing; the clips' sounds go to `sounds`.
    Stage(const Lesson& lesson, const AssetStore& assets, std::unique_ptr<Sounds> sounds);
    ~Stage();

    const Lesson& lesson() const { return lesson_; }
    const AssetStore& assets() const { return assets_; }
    Clip& root() const { return *root_; }
    text::LayoutCache& layouts() const { return *layouts_; }
    Sounds& sounds() { return *sounds_; }
    // The keyboard focus (keys act through input.h).
    Focus& focus() { return focus_; }
    const Focus& focus() const { return focus_; }

    // One display tick: every playing clip advances (running the actions of the
    // frames it arrives on), then every per-tick handler runs.
    void tick();
    long ticks() const { return ticks_; }

    // Pointer input in stage coordinates.
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    // The topmost button under the point (a disabled one too: it swallows the input).
    Button* buttonAt(double x, double y) const;
    // The face a button shows now: down while pressed with the pointer on it,
    // over with the pointer on it, up when the pointer is away or it is inactive.
    Face faceFor(const Button& b) const;

    // Runs `change` to the tree at the one point where changes are applied:
    // at once when nothing is being dispatched, otherwise once the running
    // pointer event, tick pass or frame action returns. Changes run in the
    // order asked for; those a change itself asks for (its frame actions') run
    // right after it, before the ones asked earlier that still wait, as they
    // would if each were applied where it was asked. A change whose target has
    // been discarded meanwhile does nothing.
    void request(DisplayObject& target, std::function<void()> change);

    // Operations of the lesson root used by the screens.
    void gotoScene(const std::string& scene);
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Redraw tracking: any visible change marks the stage dirty.
    void invalidate() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

    // The object at a '/'-separated path of child names; a segment may also be
    // a class name, meaning the shown child of that class. Null when nothing matches.
    DisplayObject* find(const std::string& path) const;

    // The driver's view of the stage: scene, frame, controls, clips, blocks...
    nlohmann::json state() const;

private:
    friend class Button;  // a button's handlers run as one dispatch
    struct Request {
        std::weak_ptr<DisplayObject> target;
        std::function<void()> change;
    };
    // Runs `step` (handlers, frame actions) with tree changes held back, then
    // applies them unless an outer dispatch will.
    void dispatch(const std::function<void()>& step);
    void applyRequests();
    void advanceTree(Clip& clip);
    void runTickHandlers(Clip& clip);
    void updateHover(double x, double y);

    const Lesson& lesson_;
    const AssetStore& assets_;
    std::unique_ptr<text::LayoutCache> layouts_;
    std::unique_ptr<Sounds> sounds_;
    Focus focus_;
    std::shared_ptr<Clip> root_;
    std::weak_ptr<DisplayObject> pressed_, hovered_;
    std::deque<Request> requests_;
    int dispatching_ = 0;  // nesting of dispatches under way
    long ticks_ = 0;
    bool quit_ = false;
    bool dirty_ = true;
};

}  // namespace lesson
