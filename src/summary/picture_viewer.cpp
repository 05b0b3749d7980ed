#include "summary/picture_viewer.h"

#include "platform/runtime/display.h"

namespace lesson {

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
    k.checkParams = [](const nlohmann::json& params) -> std::string {
        const nlohmann::json& pages = params.value("pages", nlohmann::json());
        if (!pages.is_number_integer() || pages.get<int>() < 1) return "pages must be a whole number of at least 1";
        std::string form = params.value("form", "twoEnded");
        if (form != "twoEnded" && form != "singlePage") return "form must be \"twoEnded\" or \"singlePage\"";
        const nlohmann::json& size = params.value("size", nlohmann::json());
        if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
            size[0].get<double>() <= 0 || size[1].get<double>() <= 0)
            return "size must be the viewer's place [width, height]";
        return "";
    };
    return k;
}

}  // namespace lesson
