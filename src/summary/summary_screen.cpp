#include "summary/summary_screen.h"

#include "paging/routes.h"
#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

void SummaryScreen::attach(Clip& clip) {
    PagerConfig config;  // controls P and N, handlers PF, NF and myEnterFrame
    config.pageCount = clip.frameCount();
    config.form = PerTickForm::TwoEnded;
    pager_ = std::make_unique<Pager>(clip, std::move(config));
    Clip* summary = &clip;
    Pager* pager = pager_.get();
    // Hold, NF, myEnterFrame, PF (the pager's first-frame steps), then the
    // main-menu and Exit buttons.
    clip.setFrameAction(1, [summary, pager] {
        pager->firstFrame();
        Stage& stage = summary->stage();
        if (Button* main = summary->childButton("MainB"))
            main->attach(PointerEvent::Click, "goMain_s", [&stage] {
                stage.sounds().silenceAll();
                stage.gotoScene("main");
            });
        if (Button* exit = summary->childButton("ExitB"))
            exit->attach(PointerEvent::Press, "exitGame_s", [&stage] { stage.quit(); });
        if (Button* contents = summary->childButton("Contents"))
            contents->attach(PointerEvent::Click, "openContents", [&stage, pager] {
                if (Routes* routes = routesOf(stage)) routes->openContents(pager->page());
            });
        // Arriving from the contents, the glossary or a question: their page.
        if (Routes* routes = routesOf(stage))
            if (int page = routes->takeSummaryPage()) pager->jumpTo(page);
    });
}

// Its pages are all its frames, each with Previous and Next; the main-menu,
// Exit and contents buttons are wired on page 1 and stand on every page, as
// does the way back to a question.
BehaviourKind SummaryScreen::kind() {
    Needs n;
    n.children = {{"P", ChildKind::Button, {}},
                  {"N", ChildKind::Button, {}},
                  {"MainB", ChildKind::Button, {"", 1, 1}},
                  {"ExitB", ChildKind::Button, {"", 1, 1}},
                  {"Contents", ChildKind::Button, {"", 1, 1}},
                  {"Return", ChildKind::Clip, {"", 1, 1}}};
    return plainKind<SummaryScreen>(n);
}

}  // namespace lesson
