#include "exercises/answer_widget.h"

#include <set>

#include "platform/runtime/display.h"

namespace lesson {

void AnswerWidget::attach(Clip& clip) {
    Clip* widget = &clip;
    clip.setFrameAction(waitFrame_, [widget] {
        widget->stop();
        struct Wire { const char* button; const char* handler; int frame; };
        for (Wire w : {Wire{"MQ_True", "correctanswer", kCorrectFirst}, Wire{"MQ_A", "wronganswer_A", kWrongAFirst},
                       Wire{"MQ_B", "wronganswer_B", kWrongBFirst}})
            if (Button* b = widget->childButton(w.button))
                b->attach(PointerEvent::Click, w.handler, [widget, frame = w.frame] { widget->gotoAndPlay(frame); });
    });
    for (int end : {kCorrectLast, kWrongALast, kWrongBLast}) clip.setFrameAction(end, [widget] { widget->stop(); });
}

void AnswerWidget::describe(nlohmann::json& entry) const {
    entry["wait_frame"] = waitFrame_;
    if (!rows_.empty()) entry["rows"] = rows_;
}

BehaviourKind AnswerWidget::kind() {
    BehaviourKind k;
    k.make = [](const nlohmann::json& params, const nlohmann::json& args) -> std::unique_ptr<Behaviour> {
        return std::make_unique<AnswerWidget>(params.value("waitFrame", 2), args.value("rows", nlohmann::json::object()));
    };
    k.checkParams = [](const nlohmann::json& params) -> std::string {
        const nlohmann::json& w = params.value("waitFrame", nlohmann::json());
        if (!w.is_number_integer() || w.get<int>() < 1 || w.get<int>() >= kCorrectFirst)
            return "waitFrame must be a frame before the correct-answer segment (1 to 4)";
        return "";
    };
    k.checkArgs = [](const nlohmann::json& args) -> std::string {
        if (!args.contains("rows")) return "";
        const nlohmann::json& rows = args["rows"];
        std::set<int> seen;
        for (const char* b : {"MQ_True", "MQ_A", "MQ_B"}) {
            const nlohmann::json& r = rows.value(b, nlohmann::json());
            if (!r.is_number_integer() || (r != 1 && r != 3 && r != 5))
                return std::string("rows/") + b + " must be a choice row: 1, 3 or 5";
            seen.insert(r.get<int>());
        }
        if (seen.size() != 3) return "rows: each answer button covers a row of its own";
        return "";
    };
    return k;
}

void QuestionPage::attach(Clip& clip) {
    Clip* page = &clip;
    clip.setFrameAction(1, [page] { page->stop(); });
}

BehaviourKind QuestionPage::kind() { return plainKind<QuestionPage>(); }

}  // namespace lesson
