// The way from an exercise page to the summary page that teaches its question:
// a clip whose frames 1 to 36 each show the button «راجع الدرس: صفحة N» for
// summary page N, and whose last frame shows nothing. It stands on its page at
// the last frame (absent) until a wrong choice is clicked, then shows the
// frame of its page; a right choice hides it again. A click opens the summary
// on that page, with the way back to the question.
#pragma once

#include <string>

#include "runtime/behaviour.h"

namespace lesson {

class ReviewLink final : public Behaviour {
public:
    ReviewLink(int page, std::string term) : page_(page), term_(std::move(term)) {}
    void attach(Clip& clip) override;
    void describe(nlohmann::json& entry) const override;
    // Shown (after a wrong choice) or absent.
    void show(bool shown);
    bool shown() const;

    static BehaviourKind kind();

private:
    Clip* clip_ = nullptr;
    int page_;
    std::string term_;  // the key term the summary page teaches (checked by the build)
    bool placed_ = false;
};

}  // namespace lesson
