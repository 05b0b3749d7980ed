/*
 * Reads a viewer's params from the content, states what its clip must contain, and builds the
 * behaviour that pages it. The params are checked once by `readParams`, and the needs and the
 * factory then both work from that typed result. Once attached, the viewer leaves paging to its
 * own pager, started from frame 1, and itself only looks up the text that goes with its arrows.
 */
#include "summary/picture_viewer.h"

#include "base/json_reader.h"
#include "runtime/display.h"
#include "text/utf.h"

namespace lesson {

namespace {

const std::vector<std::pair<std::string_view, PerTickForm>> kForms = {{"twoEnded", PerTickForm::TwoEnded},
                                                                      {"singlePage", PerTickForm::SinglePage}};

// {"pages": n (1 or more), "form": "twoEnded" | "singlePage" (default "twoEnded"),
// "size": [width, height] of its place on the summary page}.
ReadParams readParams(const nlohmann::json& params) {
    JsonReader r;
    Fields f(r, params, JsonPointer(), "params", {"pages", "form", "size"});
    const nlohmann::json* pages = f.get("pages", Need::Required);
    // Only JSON integers pass: 2 is accepted, while 0 and 2.0 are refused.
    if (pages && (!pages->is_number_integer() || pages->get<long long>() < 1))
        f.fail("pages", "pages must be a whole number of at least 1");
    std::optional<PerTickForm> form = f.choice("form", Need::Optional, kForms);
    const nlohmann::json* size = f.get("size", Need::Optional);
    // Zero when absent or not a pair (a plain pair: GCC 12 sees an optional one as maybe unset).
    std::pair<double, double> wh = size ? Fields::asPair(*size).value_or(std::pair{0.0, 0.0}) : std::pair{0.0, 0.0};
    // A missing or malformed size has become 0 by 0, so it is refused here too, as is [120, 0].
    // The check waits for the other fields to be sound, so it adds no second error to theirs.
    if (f.ok() && (wh.first <= 0 || wh.second <= 0))
        f.fail("size", "size must be the viewer's place [width, height]");
    ErrorOr<void> status = r.status();
    if (status.isError()) return status.releaseErrors();
    auto read = std::make_shared<PictureViewerParams>();
    // `pages` may be dereferenced only because the return above has dealt with a failed read.
    read->pages = pages->get<int>();
    read->form = form.value_or(PerTickForm::TwoEnded);
    read->width = wh.first;
    read->height = wh.second;
    return std::shared_ptr<const BehaviourParams>(std::move(read));
}

// The cast is unchecked: `params` must be non-null and come from `readParams`.
const PictureViewerParams& paramsOf(const BehaviourParams* params) {
    return static_cast<const PictureViewerParams&>(*params);
}

// Its pages are its first frames; its arrows stand on every one.
Needs needs(const BehaviourParams* params) {
    Needs n;
    n.frames.push_back(ownFrames(1, paramsOf(params).pages, "its pages"));
    n.children = {{"P_Pic", ChildKind::Button, {}}, {"N_Pic", ChildKind::Button, {}}};
    return n;
}

}  // namespace

void PictureViewer::attach(Clip& clip) {
    PagerConfig config;
    config.previous = "P_Pic";
    config.next = "N_Pic";
    config.previousHandler = "PF_Pic";
    config.nextHandler = "NF_Pic";
    config.tickHandler = "myEnterFrame_Pic";
    config.pageCount = pages_;
    config.form = form_;
    // The pager must exist before frame 1 runs its action, which calls it without a check.
    pager_ = std::make_unique<Pager>(clip, std::move(config));
    clip_ = &clip;
    clip.setFrameAction(1, [this] { pager_->firstFrame(); });
}

std::string PictureViewer::focusNote(const Button& control) const {
    // Names alone do not identify an arrow, since another viewer has buttons of the same names;
    // the parent must be this clip. Any other control gets an empty note.
    if (!clip_ || control.parent() != clip_ || (control.name() != "P_Pic" && control.name() != "N_Pic")) return {};
    for (const Element& e : clip_->cls().timeline) {
        // The indicator is looked up by the frame now showing, so the note follows the page. The
        // first match wins, its runs and paragraphs joined with nothing between them, and a viewer
        // without an indicator gives an empty note.
        if (e.kind != ElementKind::ArtText || e.name != kViewerPageIndicator || !e.shownOn(clip_->frame())) continue;
        std::u32string words;
        for (const text::Paragraph& p : e.block->paragraphs)
            for (const text::Run& r : p.runs) words += r.text;
        return text::encodeUtf8(words);
    }
    return {};
}

BehaviourKind PictureViewer::kind() {
    BehaviourKind k;
    // Page count and form are copied into the viewer, which therefore keeps no pointer to the
    // params. The second argument is not used.
    k.make = [](const BehaviourParams* params, const nlohmann::json&) -> std::unique_ptr<Behaviour> {
        return std::make_unique<PictureViewer>(paramsOf(params).pages, paramsOf(params).form);
    };
    k.readParams = readParams;
    k.needs = needs;
    return k;
}

}  // namespace lesson
