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
    // On a viewer of several pages, its arrows' note is the page indicator it
    // shows beside them («١ من ٢»).
    std::string focusNote(const Button& control) const override;
    static BehaviourKind kind();

private:
    int pages_;
    PerTickForm form_;
    std::unique_ptr<Pager> pager_;
    const Clip* clip_ = nullptr;
};

// The name of the page indicator a viewer of several pages shows beside its
// arrows (a page text of its record).
inline constexpr const char* kViewerPageIndicator = "viewerPage";

}  // namespace lesson
