// The summary clip `Summary1_46`: its pages paged with its own Next and
// Previous, its main-menu button (which silences every sound first) and its
// Exit button.
#pragma once

#include <memory>

#include "paging/pager.h"
#include "runtime/behaviour.h"

namespace lesson {

class SummaryScreen final : public Behaviour {
public:
    void attach(Clip& clip) override;
    KeyboardRoles keyboardRoles() const override { return pager_ ? pager_->keyboardRoles() : KeyboardRoles{}; }
    static BehaviourKind kind();

private:
    std::unique_ptr<Pager> pager_;
};

}  // namespace lesson
