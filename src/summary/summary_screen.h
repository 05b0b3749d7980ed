// The summary clip `Summary1_46`: held on its page, with its main-menu button
// (which silences every sound first) and its Exit button.
#pragma once

#include "platform/runtime/behaviour.h"

namespace lesson {

class SummaryScreen final : public Behaviour {
public:
    void attach(Clip& clip) override;
    static BehaviourKind kind();
};

}  // namespace lesson
