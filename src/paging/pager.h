// The Previous/Next rule over a clip whose frames are pages. The exercises, the
// summary and the picture viewers each configure one; none re-implements a step.
#pragma once

#include <functional>
#include <string>

#include "runtime/behaviour.h"

namespace lesson {

class Clip;
class Button;

enum class PerTickForm { TwoEnded, SinglePage };

struct PagerConfig {
    std::string previous = "P";          // control names, children of the paged clip
    std::string next = "N";
    std::string previousHandler = "PF";  // handler names, for idempotent attaching
    std::string nextHandler = "NF";
    std::string tickHandler = "myEnterFrame";
    std::string scene;                   // the root's scene the pages are (empty: the clip's own frames)
    int pageCount = 1;
    PerTickForm form = PerTickForm::TwoEnded;
};

class Pager {
public:
    Pager(Clip& paged, PagerConfig config) : clip_(paged), config_(std::move(config)) {}

    // The paged clip's first-frame action: hold the clip, attach Next to the
    // press of the Next control, the per-tick check, Previous to the press of
    // the Previous control. Runs every time page 1 is entered.
    void firstFrame();
    void next();
    void previous();
    void check();
    // Goes straight to `page` and holds there (a jump from the contents, a
    // return to a question): the page-change step runs, and Previous and Next
    // take at once the states the per-tick check would leave them in, so no
    // tick shows a control active at an end. A page out of range changes nothing.
    void jumpTo(int page);

    int page() const;
    const PagerConfig& config() const { return config_; }
    // Previous and Next as the keyboard reaches them.
    KeyboardRoles keyboardRoles() const { return {config_.previous, config_.next, {}, "", {}, ""}; }

private:
    Button* control(const std::string& name) const;
    void turn(int direction, const std::string& self, const std::string& other);
    // Previous and Next as the end-of-range rule leaves them on the current page.
    void settle();

    Clip& clip_;
    PagerConfig config_;
};

}  // namespace lesson
