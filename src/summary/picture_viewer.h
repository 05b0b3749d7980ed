// A picture viewer: a clip of one or two pages with its own arrows `P_Pic` and
// `N_Pic`, paged by the shared pager rule.
#pragma once

#include <memory>

#include "paging/pager.h"
#include "runtime/behaviour.h"

namespace lesson {

// A viewer's params as read at load: its page count, its pager's form, and the
// size of its place on the summary page (the texts of the page keep out of it,
// its own labels keep inside it).
struct PictureViewerParams : BehaviourParams {
    int pages = 1;
    PerTickForm form = PerTickForm::TwoEnded;
    double width = 0, height = 0;

    std::optional<Box> place() const override { return Box{0, 0, width, height}; }
};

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
