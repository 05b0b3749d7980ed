// The registry of every behaviour the lesson content may name.
#include "exercises/answer_widget.h"
#include "exercises/review_link.h"
#include "shell/behaviours.h"
#include "shell/lesson_root.h"
#include "summary/picture_viewer.h"
#include "summary/return_link.h"
#include "summary/study_screen.h"
#include "summary/summary_screen.h"

namespace lesson {

// The registry is built by the lambda on the first call, and later calls return that same const
// object, so references to it stay valid until the program ends. The strings are the keys a kind
// is registered under, so renaming a C++ class leaves them alone, while a new behaviour needs its
// own line here.
const BehaviourRegistry& lessonBehaviours() {
    static const BehaviourRegistry registry = [] {
        BehaviourRegistry r;
        r.add("LessonRoot", LessonRoot::kind());
        r.add("PlayOnce", PlayOnce::kind());
        r.add("AnswerWidget", AnswerWidget::kind());
        r.add("QuestionPage", QuestionPage::kind());
        r.add("SummaryScreen", SummaryScreen::kind());
        r.add("PictureViewer", PictureViewer::kind());
        r.add("ReviewLink", ReviewLink::kind());
        r.add("ReturnLink", ReturnLink::kind());
        r.add("StudyIndex", StudyIndex::kind());
        return r;
    }();
    return registry;
}

}  // namespace lesson
