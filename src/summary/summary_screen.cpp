#include "summary/summary_screen.h"

#include "platform/runtime/display.h"
#include "platform/runtime/stage.h"

namespace lesson {

void SummaryScreen::attach(Clip& clip) {
    Clip* summary = &clip;
    clip.setFrameAction(1, [summary] {
        summary->stop();
        Stage& stage = summary->stage();
        if (Button* main = summary->childButton("MainB"))
            main->attach(PointerEvent::Click, "goMain_s", [&stage] {
                stage.sounds().silenceAll();
                stage.gotoScene("main");
            });
        if (Button* exit = summary->childButton("ExitB"))
            exit->attach(PointerEvent::Press, "exitGame_s", [&stage] { stage.quit(); });
    });
}

BehaviourKind SummaryScreen::kind() { return plainKind<SummaryScreen>(); }

}  // namespace lesson
