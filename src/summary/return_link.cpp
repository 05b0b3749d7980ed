#include "summary/return_link.h"

#include "paging/routes.h"
#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

namespace {
constexpr const char* kButton = "ReturnB";
}

void ReturnLink::attach(Clip& clip) {
    clip_ = &clip;
    // Frame 1 is entered when the link is made: from there it goes to the
    // frame of its question, or to its absent frame; a later visit of frame 1
    // (the way back to question 1) only holds.
    clip.setFrameAction(1, [this] {
        clip_->stop();
        if (placed_) return;
        placed_ = true;
        Routes* routes = routesOf(clip_->stage());
        int question = routes ? routes->reviewedQuestion() : 0;
        int absent = clip_->frameCount();
        clip_->gotoAndStop(question >= 1 && question < absent ? question : absent);
        Stage* stage = &clip_->stage();
        if (Button* b = clip_->childButton(kButton))
            b->attach(PointerEvent::Click, "returnToQuestion", [stage] {
                if (Routes* r = routesOf(*stage)) r->returnToQuestion();
            });
    });
}

BehaviourKind ReturnLink::kind() {
    Needs n;
    n.frames.push_back(ownFrames(2, 2, "the absent frame after the first question's link"));
    n.children = {{kButton, ChildKind::Button, {"", 1, 1}}};
    return plainKind<ReturnLink>(n);
}

}  // namespace lesson
