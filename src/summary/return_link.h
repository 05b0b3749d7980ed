// The way back from the summary to the question that led to it: a clip whose
// frames 1 to 28 each show the button «عودة إلى السؤال N» for exercise page N,
// and whose last frame shows nothing. It shows the frame of the question the
// summary was opened from (through the review button of an exercise page), and
// stays absent on a summary entered from the menu.
#pragma once

#include "runtime/behaviour.h"

namespace lesson {

class ReturnLink final : public Behaviour {
public:
    void attach(Clip& clip) override;
    static BehaviourKind kind();

private:
    Clip* clip_ = nullptr;
    bool placed_ = false;
};

}  // namespace lesson
