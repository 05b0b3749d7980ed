#include "exercises/exercises_screen.h"

#include "platform/runtime/display.h"
#include "platform/runtime/stage.h"

namespace lesson {

namespace {
PagerConfig exercisesPaging(std::function<void()> pageChange) {
    PagerConfig config;  // controls P and N, handlers PF, NF and myEnterFrame
    config.scene = "q1";
    config.pageCount = ExercisesScreen::kPages;
    config.form = PerTickForm::TwoEnded;
    config.pageChange = std::move(pageChange);
    return config;
}
}  // namespace

ExercisesScreen::ExercisesScreen(Clip& root) : root_(root), pager_(root, exercisesPaging([this] { restartWidget(); })) {}

void ExercisesScreen::firstFrame() {
    pager_.firstFrame();
    Stage& stage = root_.stage();
    if (Button* main = root_.childButton("MainB"))
        main->attach(PointerEvent::Click, "goMain_q", [&stage] { stage.gotoScene("main"); });
    if (Button* exit = root_.childButton("ExitB"))
        exit->attach(PointerEvent::Press, "exitGame_q", [&stage] { stage.quit(); });
}

void ExercisesScreen::restartWidget() {
    if (Clip* widget = root_.childClip("Options")) widget->gotoAndPlay(1);
}

}  // namespace lesson
