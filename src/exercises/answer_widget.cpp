/*
 * Plays the feedback for a clicked answer button and tells the behaviour of the clip it stands on
 * whether the choice was right. The wire table drives the argument check, the declared needs and
 * the click wiring, so the three work on the same buttons. A kind bundles the readers with a
 * factory, which takes the wait frame from the parameters and the rows from the arguments. The
 * rows are checked and described, but do not steer which segment a button plays.
 */
#include "exercises/answer_widget.h"

#include <set>

#include "base/json_reader.h"
#include "runtime/display.h"

namespace lesson {

namespace {

// The buttons wired on the wait frame, their handlers and the segment each starts.
struct Wire {
    const char* button;
    const char* handler;
    int frame;
};
constexpr Wire kWires[] = {{"MQ_True", "correctanswer", AnswerWidget::kCorrectFirst},
                           {"MQ_A", "wronganswer_A", AnswerWidget::kWrongAFirst},
                           {"MQ_B", "wronganswer_B", AnswerWidget::kWrongBFirst}};

struct Params : BehaviourParams {
    int waitFrame = 0;
};

// {"waitFrame": 1..4}: the frame it holds on, before the correct-answer segment.
ReadParams readParams(const nlohmann::json& params) {
    JsonReader r;
    Fields f(r, params, JsonPointer(), "params", {"waitFrame"});
    const nlohmann::json* w = f.get("waitFrame", Need::Required);
    // Compared as long long, so a number too large for int is refused before the narrowing read
    // below.
    if (w && (!w->is_number_integer() || w->get<long long>() < 1 || w->get<long long>() >= AnswerWidget::kCorrectFirst))
        f.fail("waitFrame", "waitFrame must be a frame before the correct-answer segment (1 to 4)");
    ErrorOr<void> status = r.status();
    // Leaving on a recorded error must come before the read below, which uses w without a null
    // check.
    if (status.isError()) return status.releaseErrors();
    auto read = std::make_shared<Params>();
    read->waitFrame = w->get<int>();
    return std::shared_ptr<const BehaviourParams>(std::move(read));
}

// The cast is unchecked: params must be non-null and the Params object that readParams made.
const Params& paramsOf(const BehaviourParams* params) { return static_cast<const Params&>(*params); }

// {"rows": {"MQ_True": r, "MQ_A": r, "MQ_B": r}}: the choice row (1, 3 or 5) each
// answer button covers, one row each.
ErrorOr<void> readArgs(const nlohmann::json& args) {
    JsonReader r;
    Fields f(r, args, JsonPointer(), "args", {"rows"});
    const nlohmann::json* rows = f.object("rows", Need::Optional);
    if (!rows) return r.status();
    Fields row(r, *rows, f.at("rows"), "rows", {"MQ_True", "MQ_A", "MQ_B"});
    std::set<int> seen;
    for (const Wire& w : kWires) {
        const nlohmann::json* v = row.get(w.button, Need::Required);
        if (v && (!v->is_number_integer() || (*v != 1 && *v != 3 && *v != 5)))
            row.fail(w.button, std::string("rows/") + w.button + " must be a choice row: 1, 3 or 5");
        else if (v) seen.insert(v->get<int>());
    }
    // The set drops duplicates: rows 1, 3 and 3 leave two entries and fail. The test is skipped
    // once a value has been refused, since its missing entry would add a second, misleading error.
    if (r.ok() && seen.size() != 3) f.failHere("rows: each answer button covers a row of its own");
    return r.status();
}

Needs needs(const BehaviourParams* params) {
    int wait = paramsOf(params).waitFrame;
    Needs n;
    n.frames.push_back(ownFrames(wait, wait, "the wait frame"));
    n.frames.push_back(ownFrames(AnswerWidget::kCorrectFirst, AnswerWidget::kCorrectLast, "the correct answer's segment"));
    n.frames.push_back(ownFrames(AnswerWidget::kWrongAFirst, AnswerWidget::kWrongALast, "the first wrong answer's segment"));
    n.frames.push_back(ownFrames(AnswerWidget::kWrongBFirst, AnswerWidget::kWrongBLast, "the second wrong answer's segment"));
    for (const Wire& w : kWires) n.children.push_back({w.button, ChildKind::Button, {"", wait, wait}});
    return n;
}

}  // namespace

void AnswerWidget::attach(Clip& clip) {
    Clip* widget = &clip;
    // The buttons are looked up when the wait frame is entered, because they are required on that
    // frame alone.
    clip.setFrameAction(waitFrame_, [widget] {
        widget->stop();
        for (const Wire& w : kWires)
            if (Button* b = widget->childButton(w.button))
                b->attach(PointerEvent::Click, w.handler, [widget, frame = w.frame] {
                    widget->gotoAndPlay(frame);
                    Clip* page = widget->parent();
                    // The cast gives null when there is no parent or its behaviour is no listener;
                    // the feedback then plays unreported. Start frame 5 reports true, 10 and 15
                    // report false.
                    if (auto* listener = dynamic_cast<AnswerListener*>(page ? page->behaviour() : nullptr))
                        listener->answered(frame == kCorrectFirst);
                });
    });
    // The segments lie back to back, so without a stop at 9 the correct answer's feedback would
    // run on into frame 10, the first wrong one.
    for (int end : {kCorrectLast, kWrongALast, kWrongBLast}) clip.setFrameAction(end, [widget] { widget->stop(); });
}

void AnswerWidget::describe(nlohmann::json& entry) const {
    entry["wait_frame"] = waitFrame_;
    if (!rows_.empty()) entry["rows"] = rows_;
}

BehaviourKind AnswerWidget::kind() {
    BehaviourKind k;
    k.make = [](const BehaviourParams* params, const nlohmann::json& args) -> std::unique_ptr<Behaviour> {
        return std::make_unique<AnswerWidget>(paramsOf(params).waitFrame, args.value("rows", nlohmann::json::object()));
    };
    k.readParams = readParams;
    k.readArgs = readArgs;
    k.needs = needs;
    return k;
}

void QuestionPage::attach(Clip& clip) {
    Clip* page = &clip;
    clip.setFrameAction(1, [page] { page->stop(); });
}

BehaviourKind QuestionPage::kind() { return plainKind<QuestionPage>(); }

}  // namespace lesson
