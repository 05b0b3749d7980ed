/*
 * Runs the exercise pages by joining a pager over the scene's frames to the buttons and clips on
 * them. The pager is sized from the scene at construction, and the first-frame action lets it hold
 * and wire the root before the page-1 buttons are wired. An answer reported by a page's widget is
 * passed on to the review link there.
 */
#include "exercises/exercises_screen.h"

#include "exercises/review_link.h"
#include "paging/routes.h"
#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

namespace {
constexpr const char* kScene = "q1";

PagerConfig exercisesPaging(const Clip& root) {
    PagerConfig config;  // controls P and N, handlers PF, NF and myEnterFrame
    config.scene = kScene;
    const SceneDesc* scene = root.cls().scene(kScene);
    // Without the scene the count falls back to 1, so the pager refuses every step.
    config.pageCount = scene ? scene->length : 1;
    config.form = PerTickForm::TwoEnded;
    return config;
}
}  // namespace

ExercisesScreen::ExercisesScreen(Clip& root) : root_(root), pager_(root, exercisesPaging(root)) {}

void ExercisesScreen::addNeeds(Needs& needs) {
    needs.scenes.push_back(kScene);
    for (const char* name : {"N", "P"}) needs.children.push_back({name, ChildKind::Button, {kScene, 1, 0}});
    needs.children.push_back({"Options", ChildKind::Clip, {kScene, 1, 0}});
    needs.children.push_back({"Review", ChildKind::Clip, {kScene, 1, 0}});
    for (const char* name : {"MainB", "ExitB"}) needs.children.push_back({name, ChildKind::Button, {kScene, 1, 1}});
}

void ExercisesScreen::firstFrame() {
    pager_.firstFrame();
    Stage& stage = root_.stage();
    if (Button* main = root_.childButton("MainB"))
        main->attach(PointerEvent::Click, "goMain_q", [&stage] { stage.gotoScene("main"); });
    if (Button* exit = root_.childButton("ExitB"))
        exit->attach(PointerEvent::Press, "exitGame_q", [&stage] { stage.quit(); });
    // A result of 0 means no jump. This comes last, after the page-1 buttons are wired.
    if (Routes* routes = routesOf(stage))
        if (int question = routes->takeExercisePage()) pager_.jumpTo(question);
}

void ExercisesScreen::answered(bool right) {
    Clip* review = root_.childClip("Review");
    if (auto* link = dynamic_cast<ReviewLink*>(review ? review->behaviour() : nullptr)) link->show(!right);
}

}  // namespace lesson
