// Scene "q1" of the lesson root: 28 exercise pages paged with Next and
// Previous, each page with its question and a fresh answer widget.
#pragma once

#include "paging/pager.h"

namespace lesson {

class Clip;
struct Needs;

class ExercisesScreen {
public:
    // The pages are the frames of the root's scene "q1".
    explicit ExercisesScreen(Clip& root);
    // What it relies on in the root: scene "q1" with Next, Previous, the
    // answer widget and the review link on every page, the main-menu and Exit
    // buttons on page 1.
    static void addNeeds(Needs& needs);

    // The action of frame 1 of "q1": hold the root, wire Next, the per-tick
    // check, Previous, the main-menu and Exit buttons; then, when the learner
    // comes back from the summary page a question led to, go to that question.
    void firstFrame();
    // The page's widget tells that a choice was clicked: after a wrong one the
    // page shows the way to the summary page that teaches it, after a right
    // one it does not.
    void answered(bool right);

    const Pager& pager() const { return pager_; }

private:
    Clip& root_;
    Pager pager_;
};

}  // namespace lesson
