#include "summary/picture_viewer.h"

#include "base/json_reader.h"
#include "runtime/display.h"

namespace lesson {

namespace {

const std::vector<std::pair<std::string_view, PerTickForm>> kForms = {{"twoEnded", PerTickForm::TwoEnded},
                                                                      {"singlePage", PerTickForm::SinglePage}};

// {"pages": n (1 or more), "form": "twoEnded" | "singlePage" (default "twoEnded"),
// "size": [width, height] of its place on the summary page}.
ErrorOr<void> readParams(const nlohmann::json& params) {
    JsonReader r;
    Fields f(r, params, JsonPointer(), "params", {"pages", "form", "size"});
    const nlohmann::json* pages = f.get("pages", Need::Required);
    if (pages && (!pages->is_number_integer() || pages->get<long long>() < 1))
        f.fail("pages", "pages must be a whole number of at least 1");
    f.choice("form", Need::Optional, kForms);
    const nlohmann::json* size = f.get("size", Need::Optional);
    std::optional<std::pair<double, double>> wh = size ? Fields::asPair(*size) : std::nullopt;
    if (f.ok() && (!wh || wh->first <= 0 || wh->second <= 0))
        f.fail("size", "size must be the viewer's place [width, height]");
    return r.status();
}

// Its pages are its first frames; its arrows stand on every one.
Needs needs(const nlohmann::json& params) {
    Needs n;
    n.frames = {{{"", 1, params.value("pages", 1)}, "its pages"}};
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
    pager_ = std::make_unique<Pager>(clip, std::move(config));
    clip.setFrameAction(1, [this] { pager_->firstFrame(); });
}

BehaviourKind PictureViewer::kind() {
    BehaviourKind k;
    k.make = [](const nlohmann::json& params, const nlohmann::json&) -> std::unique_ptr<Behaviour> {
        PerTickForm form = params.value("form", "twoEnded") == "singlePage" ? PerTickForm::SinglePage : PerTickForm::TwoEnded;
        return std::make_unique<PictureViewer>(params.value("pages", 1), form);
    };
    k.readParams = readParams;
    k.needs = needs;
    return k;
}

}  // namespace lesson
