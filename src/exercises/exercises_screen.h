// Scene "q1" of the lesson root: 28 exercise pages paged with Next and
// Previous, each page with its question and a fresh answer widget.
#pragma once

#include "paging/pager.h"

namespace lesson {

class Clip;

class ExercisesScreen {
public:
    static constexpr int kPages = 28;
    explicit ExercisesScreen(Clip& root);

    // The action of frame 1 of "q1": hold the root, wire Next, the per-tick
    // check, Previous, the main-menu and Exit buttons.
    void firstFrame();
    // The answer-widget restart: the page change step of Next and Previous.
    void restartWidget();

    const Pager& pager() const { return pager_; }

private:
    Clip& root_;
    Pager pager_;
};

}  // namespace lesson
