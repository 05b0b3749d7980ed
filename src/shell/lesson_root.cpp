/*
 * Ties the root clip's scenes to the menu, the exercises and the routes between screens. Attaching
 * hangs actions on scene frames; a route method then records a page or question number, 0 meaning
 * none, and changes scene. A recorded page is used up when it is taken, while the question under
 * review stays until the reader returns to it or reaches the menu, which clears everything. Routes
 * need an attached root, since they use it unchecked.
 */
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
        // The last frame of a scene is first + length - 1: one that starts on frame 1 and is 40
        // frames long stops on frame 40.
        root.setFrameAction(main->first + main->length - 1, [this] { root_->stop(); });
    }
    if (q1) root.setFrameAction(q1->first, [this] { exercises_->firstFrame(); });
    if (summary) root.setFrameAction(summary->first, [this] { root_->stop(); });
    for (const char* held : {"contents", "glossary"})
        if (const SceneDesc* s = cls.scene(held)) root.setFrameAction(s->first, [this] { root_->stop(); });
}

void LessonRoot::go(const std::string& scene) { root_->stage().gotoScene(scene); }

// The page is remembered here because `back` needs it after the scene has changed.
void LessonRoot::openContents(int fromPage) {
    contentsFrom_ = fromPage;
    go("contents");
}

void LessonRoot::openGlossary() { go("glossary"); }

void LessonRoot::openPage(int page) {
    summaryPage_ = page;
    go("summary");
}

// The glossary leads back to the contents and leaves the remembered page alone, so a second step
// back still finds it: opened from page 7, the steps are glossary, contents, summary page 7.
void LessonRoot::back() {
    if (root_->sceneName() == "glossary") {
        go("contents");
        return;
    }
    summaryPage_ = contentsFrom_;
    go("summary");
}

// Both numbers are stored before the scene changes, so they are in place whenever the summary's
// first frame runs.
void LessonRoot::review(int question, int page) {
    reviewedQuestion_ = question;
    summaryPage_ = page;
    go("summary");
}

void LessonRoot::returnToQuestion() {
    // Moves the number and clears it in one step: after a review of question 5 the exercises open
    // on page 5 and no question is left to return to.
    exercisePage_ = std::exchange(reviewedQuestion_, 0);
    go("q1");
}

void LessonRoot::answered(bool right) {
    // Testing the root also covers `exercises_`, as both are set in `attach`. An answer outside
    // scene "q1" is dropped.
    if (root_ && root_->sceneName() == "q1") exercises_->answered(right);
}

void LessonRoot::mainMenuFirstFrame() {
    // Nothing is kept beyond the screens a route joins: the menu forgets it all.
    summaryPage_ = exercisePage_ = reviewedQuestion_ = contentsFrom_ = 0;
    // The handlers outlive this call, so they capture the stage itself by reference and not a
    // local object.
    Stage& stage = root_->stage();
    if (Button* s = root_->childButton("s"))
        s->attach(PointerEvent::Click, "goSummary_m", [&stage] { stage.gotoScene("summary"); });
    if (Button* e = root_->childButton("sce2"))
        e->attach(PointerEvent::Click, "goExercises_m", [&stage] { stage.gotoScene("q1"); });
    if (Button* x = root_->childButton("ExitB"))
        x->attach(PointerEvent::Press, "exitGame_m", [&stage] { stage.quit(); });
}

void LessonRoot::describe(nlohmann::json& state) const {
    if (!root_) return;
    const std::string scene = root_->sceneName();
    // Which screen is up, and where the routes lead back to.
    state["screen"] = scene == "main" ? "menu" : scene == "q1" ? "exercises" : scene;
    if (reviewedQuestion_) state["returns_to_question"] = reviewedQuestion_;
    if (scene == "contents" || scene == "glossary") state["opened_from_page"] = contentsFrom_;
    if (scene != "q1") return;
    nlohmann::json ex = {{"page", exercises_->pager().page()}};
    if (Clip* w = root_->childClip("Options")) {
        ex["widget"] = w->cls().name;
        ex["widget_frame"] = w->frame();
        if (w->args().contains("rows")) ex["rows"] = w->args()["rows"];
    }
    state["exercises"] = ex;
}

KeyboardRoles LessonRoot::keyboardRoles() const {
    // Outside "q1" no roles are given, so the pager's Previous and Next do not act on other
    // screens.
    if (!root_ || root_->sceneName() != "q1") return {};
    return exercises_->pager().keyboardRoles();
}

// Its three scenes, the main menu's buttons on the first frame of "main", and
// what the exercises rely on in "q1".
BehaviourKind LessonRoot::kind() {
    Needs n;
    n.scenes = {"main", "summary", "contents", "glossary"};
    for (const char* name : {"s", "sce2", "ExitB"}) n.children.push_back({name, ChildKind::Button, {"main", 1, 1}});
    ExercisesScreen::addNeeds(n);
    return plainKind<LessonRoot>(n);
}

void PlayOnce::attach(Clip& clip) {
    // The action captures the clip and not `this`, so it does not depend on the behaviour object.
    Clip* c = &clip;
    clip.setFrameAction(clip.frameCount(), [c] { c->stop(); });
}

BehaviourKind PlayOnce::kind() { return plainKind<PlayOnce>(); }

}  // namespace lesson
