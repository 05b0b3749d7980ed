#include "shell/lesson_root.h"

#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

void LessonRoot::attach(Clip& root) {
    root_ = &root;
    exercises_ = std::make_unique<ExercisesScreen>(root);
    const ClassDesc& cls = root.cls();
    const SceneDesc* main = cls.scene("main");
    const SceneDesc* q1 = cls.scene("q1");
    const SceneDesc* summary = cls.scene("summary");
    if (main) {
        root.setFrameAction(main->first, [this] { mainMenuFirstFrame(); });
        root.setFrameAction(main->first + main->length - 1, [this] { root_->stop(); });
    }
    if (q1) root.setFrameAction(q1->first, [this] { exercises_->firstFrame(); });
    if (summary) root.setFrameAction(summary->first, [this] { root_->stop(); });
}

void LessonRoot::mainMenuFirstFrame() {
    Stage& stage = root_->stage();
    if (Button* s = root_->childButton("s"))
        s->attach(PointerEvent::Click, "goSummary_m", [&stage] { stage.gotoScene("summary"); });
    if (Button* e = root_->childButton("sce2"))
        e->attach(PointerEvent::Click, "goExercises_m", [&stage] { stage.gotoScene("q1"); });
    if (Button* x = root_->childButton("ExitB"))
        x->attach(PointerEvent::Press, "exitGame_m", [&stage] { stage.quit(); });
}

void LessonRoot::describe(nlohmann::json& state) const {
    if (!root_ || root_->sceneName() != "q1") return;
    nlohmann::json ex = {{"page", exercises_->pager().page()}};
    if (Clip* w = root_->childClip("Options")) {
        ex["widget"] = w->cls().name;
        ex["widget_frame"] = w->frame();
        if (w->args().contains("rows")) ex["rows"] = w->args()["rows"];
    }
    state["exercises"] = ex;
}

KeyboardRoles LessonRoot::keyboardRoles() const {
    if (!root_ || root_->sceneName() != "q1") return {};
    return exercises_->pager().keyboardRoles();
}

// Its three scenes, the main menu's buttons on the first frame of "main", and
// what the exercises rely on in "q1".
BehaviourKind LessonRoot::kind() {
    Needs n;
    n.scenes = {"main", "summary"};
    for (const char* name : {"s", "sce2", "ExitB"}) n.children.push_back({name, ChildKind::Button, {"main", 1, 1}});
    ExercisesScreen::addNeeds(n);
    return plainKind<LessonRoot>(n);
}

void PlayOnce::attach(Clip& clip) {
    Clip* c = &clip;
    clip.setFrameAction(clip.frameCount(), [c] { c->stop(); });
}

BehaviourKind PlayOnce::kind() { return plainKind<PlayOnce>(); }

}  // namespace lesson
