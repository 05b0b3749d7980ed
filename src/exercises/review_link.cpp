#include "exercises/review_link.h"

#include "base/json_reader.h"
#include "paging/routes.h"
#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

namespace {

constexpr const char* kButton = "ReviewB";

// {"page": N, "term": "..."}: the summary page that teaches the question and
// the key term it teaches there.
ErrorOr<void> readArgs(const nlohmann::json& args) {
    JsonReader r;
    Fields f(r, args, JsonPointer(), "args", {"page", "term"});
    const nlohmann::json* page = f.get("page", Need::Required);
    if (page && (!page->is_number_integer() || page->get<long long>() < 1))
        f.fail("page", "page must be a summary page number (1 or more)");
    const nlohmann::json* term = f.get("term", Need::Required);
    if (term && (!term->is_string() || term->get<std::string>().empty()))
        f.fail("term", "term must be the key term the page teaches");
    return r.status();
}

}  // namespace

void ReviewLink::attach(Clip& clip) {
    clip_ = &clip;
    // Frame 1 is entered when the link is made: from there it goes to its
    // absent frame at once; the later visits of frame 1 (the link to summary
    // page 1) only hold.
    clip.setFrameAction(1, [this] {
        clip_->stop();
        if (placed_) return;
        placed_ = true;
        clip_->gotoAndStop(clip_->frameCount());
    });
}

void ReviewLink::show(bool shown) {
    if (!clip_) return;
    if (!shown || page_ >= clip_->frameCount()) {
        clip_->gotoAndStop(clip_->frameCount());
        return;
    }
    clip_->gotoAndStop(page_);
    // The button is made anew when the link shows again: it is wired on its frame.
    clip_->stage().request(*clip_, [link = clip_, page = page_] {
        if (Button* b = link->childButton(kButton))
            b->attach(PointerEvent::Click, "reviewPage", [link, page] {
                Clip* holder = link->parent();
                if (Routes* routes = routesOf(link->stage()); routes && holder)
                    routes->review(holder->sceneFrame(), page);
            });
    });
}

bool ReviewLink::shown() const { return clip_ && clip_->frame() != clip_->frameCount(); }

void ReviewLink::describe(nlohmann::json& entry) const {
    entry["review_page"] = page_;
    entry["shown"] = shown();
}

// Its button on the frames of the pages it leads to, and the absent frame after them.
BehaviourKind ReviewLink::kind() {
    BehaviourKind k;
    k.make = [](const BehaviourParams*, const nlohmann::json& args) -> std::unique_ptr<Behaviour> {
        return std::make_unique<ReviewLink>(args.value("page", 1), args.value("term", std::string()));
    };
    k.readParams = readNoParams;
    k.readArgs = readArgs;
    k.needs = [](const BehaviourParams*) {
        Needs n;
        n.frames.push_back(ownFrames(2, 2, "the absent frame after the first page's link"));
        n.children = {{kButton, ChildKind::Button, {"", 1, 1}}};
        return n;
    };
    return k;
}

}  // namespace lesson
