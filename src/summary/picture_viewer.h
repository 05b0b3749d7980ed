// A picture viewer: a clip of one or two pages with its own arrows `P_Pic` and
// `N_Pic`, paged by the shared pager rule.
#pragma once

#include <memory>

#include "paging/pager.h"
#include "runtime/behaviour.h"

namespace lesson {

class PictureViewer final : public Behaviour {
public:
    PictureViewer(int pages, PerTickForm form) : pages_(pages), form_(form) {}
    void attach(Clip& clip) override;
    KeyboardRoles keyboardRoles() const override { return pager_ ? pager_->keyboardRoles() : KeyboardRoles{}; }
    static BehaviourKind kind();

private:
    int pages_;
    PerTickForm form_;
    std::unique_ptr<Pager> pager_;
};

}  // namespace lesson
