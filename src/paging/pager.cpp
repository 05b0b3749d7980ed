#include "paging/pager.h"

#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

int Pager::page() const { return config_.scene.empty() ? clip_.frame() : clip_.sceneFrame(); }

Button* Pager::control(const std::string& name) const { return clip_.childButton(name); }

void Pager::firstFrame() {
    clip_.stop();
    if (Button* n = control(config_.next)) n->attach(PointerEvent::Press, config_.nextHandler, [this] { next(); });
    clip_.attachTick(config_.tickHandler, [this] { check(); }, config_.scene);
    if (Button* p = control(config_.previous))
        p->attach(PointerEvent::Press, config_.previousHandler, [this] { previous(); });
}

void Pager::turn(int direction, const std::string& self, const std::string& other) {
    Button* pressed = control(self);
    // A control counts as active exactly when its opacity is 1.
    if (!pressed || pressed->opacity() != 1.0) return;
    int target = page() + direction;
    // Never before page 1 or past the last page, also when the press comes on
    // an end page before the per-tick check has dimmed the control.
    if (target < 1 || target > config_.pageCount) return;
    clip_.step(direction);
    // The step is applied once this handler returns; what follows it is asked
    // for after it, so it runs then, on the new page.
    clip_.stage().request(clip_, [this, target, other] {
        if (page() != target) return;
        if (Button* o = control(other)) o->setActive(true);
    });
}

void Pager::next() { turn(+1, config_.next, config_.previous); }
void Pager::previous() { turn(-1, config_.previous, config_.next); }

void Pager::jumpTo(int target) {
    if (target < 1 || target > config_.pageCount) return;
    int frame = target;
    if (!config_.scene.empty()) {
        const SceneDesc* scene = clip_.cls().scene(config_.scene);
        if (!scene) return;
        frame = scene->first + target - 1;
    }
    clip_.gotoAndStop(frame);
    clip_.stage().request(clip_, [this, target] {
        if (page() != target) return;
        settle();
    });
}

void Pager::settle() {
    int p = page();
    Button* prev = control(config_.previous);
    Button* next = control(config_.next);
    bool single = config_.form == PerTickForm::SinglePage;
    if (prev) prev->setActive(!single && p != 1);
    // The page-1 test comes first: on a one-page clip only Previous is dimmed.
    if (next) next->setActive(!single && (p == 1 || p != config_.pageCount));
}

void Pager::check() {
    int p = page();
    Button* prev = control(config_.previous);
    Button* next = control(config_.next);
    if (config_.form == PerTickForm::SinglePage) {
        if (p != 1) return;
        if (prev) prev->setActive(false);
        if (next) next->setActive(false);
        return;
    }
    // The page-1 test comes first: on a one-page clip only Previous is dimmed.
    if (p == 1) {
        if (prev) prev->setActive(false);
    } else if (p == config_.pageCount) {
        if (next) next->setActive(false);
    }
}

}  // namespace lesson
