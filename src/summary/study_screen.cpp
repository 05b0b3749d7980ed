/*
 * Turns a list of links into the working buttons of a screen. The parameters are read and checked
 * first, the children and frames the screen must have are derived from them, and the behaviour
 * made from them gives each frame that holds links an action that wires its buttons. One class
 * serves both a single screen with a marker clip and a paged one, where a Pager does the page
 * turning. Attaching comes first, since the frame actions rely on the clip it stores.
 */
#include "summary/study_screen.h"

#include <set>

#include "base/json_reader.h"
#include "paging/routes.h"
#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

namespace {

struct Params : BehaviourParams {
    std::vector<StudyLink> links;
    bool paged = false;
};

// {"links": [{"control": "e01", "page": 1, "frame": 1}, ...], "paged"?: true}
ReadParams readParams(const nlohmann::json& params) {
    // Reading goes on past a fault, so several can be reported together. A half-filled link may be
    // pushed below, but the status check at the end then discards the whole result.
    JsonReader r;
    Fields f(r, params, JsonPointer(), "params", {"links", "paged"});
    auto read = std::make_shared<Params>();
    if (const nlohmann::json* paged = f.get("paged", Need::Optional)) {
        if (!paged->is_boolean()) f.fail("paged", "paged must be true or false");
        else read->paged = paged->get<bool>();
    }
    const nlohmann::json* links = f.get("links", Need::Required);
    if (links && !links->is_array()) f.fail("links", "links must be a list of {control, page, frame}");
    std::set<std::string> seen;
    if (links && links->is_array())
        for (size_t i = 0; i < links->size(); ++i) {
            const nlohmann::json& l = (*links)[i];
            Fields link(r, l, f.at("links") / i, "link", {"control", "page", "frame"});
            StudyLink s;
            const nlohmann::json* control = link.get("control", Need::Required);
            // The type is tested before the string is taken, since reading another type as a
            // string throws. A repeated control fails even when both links name the same page.
            if (control && (!control->is_string() || control->get<std::string>().empty()))
                link.fail("control", "control must name a button");
            else if (control && !seen.insert(control->get<std::string>()).second)
                link.fail("control", "control " + control->get<std::string>() + " leads to two pages");
            else if (control)
                s.control = control->get<std::string>();
            for (const char* key : {"page", "frame"}) {
                const nlohmann::json* v = link.get(key, Need::Required);
                // Only a number written as an integer passes: 0 is refused, and so is 2.0.
                if (v && (!v->is_number_integer() || v->get<long long>() < 1))
                    link.fail(key, std::string(key) + " must be a whole number of at least 1");
                else if (v)
                    (std::string(key) == "page" ? s.page : s.frame) = v->get<int>();
            }
            read->links.push_back(s);
        }
    ErrorOr<void> status = r.status();
    if (status.isError()) return status.releaseErrors();
    return std::shared_ptr<const BehaviourParams>(std::move(read));
}

// The cast is unchecked. It holds because kind() pairs readParams with needs and make.
const Params& paramsOf(const BehaviourParams* params) { return static_cast<const Params&>(*params); }

// Back and Exit on every frame, Previous and Next too when paged, each link's
// button on its frame.
Needs needs(const BehaviourParams* params) {
    const Params& p = paramsOf(params);
    Needs n;
    for (const char* name : {"Back", "ExitB"}) n.children.push_back({name, ChildKind::Button, {"", 1, 0}});
    if (p.paged)
        for (const char* name : {"P", "N"}) n.children.push_back({name, ChildKind::Button, {"", 1, 0}});
    // Glossary and mark are not demanded here, since enter goes without them when they are absent.
    for (const StudyLink& l : p.links) {
        n.frames.push_back({{"", l.frame, l.frame}, "the frame of link " + l.control});
        n.children.push_back({l.control, ChildKind::Button, {"", l.frame, l.frame}});
    }
    return n;
}

}  // namespace

void StudyIndex::attach(Clip& clip) {
    clip_ = &clip;
    if (paged_) {
        PagerConfig config;  // controls P and N, handlers PF, NF and myEnterFrame
        config.pageCount = clip.frameCount();
        pager_ = std::make_unique<Pager>(clip, std::move(config));
    }
    // Frame 1 is included even when no link stands on it, so that Back, Exit and the pager are
    // still set up. The set gives one action a frame: 60 links over frames 1 and 2 make two
    // actions.
    std::set<int> frames{1};
    for (const StudyLink& l : links_) frames.insert(l.frame);
    for (int frame : frames) clip.setFrameAction(frame, [this, frame] { enter(frame); });
}

void StudyIndex::enter(int frame) {
    Clip& clip = *clip_;
    Stage& stage = clip.stage();
    if (frame == 1 && pager_) pager_->firstFrame();
    // Holds the screen on this frame; otherwise a glossary of several frames would play on.
    clip.stop();
    if (Button* back = clip.childButton("Back"))
        back->attach(PointerEvent::Click, "goBack", [&stage] {
            if (Routes* r = routesOf(stage)) r->back();
        });
    if (Button* glossary = clip.childButton("Glossary"))
        glossary->attach(PointerEvent::Click, "openGlossary", [&stage] {
            if (Routes* r = routesOf(stage)) r->openGlossary();
        });
    if (Button* exit = clip.childButton("ExitB"))
        exit->attach(PointerEvent::Press, "exitGame_c", [&stage] { stage.quit(); });
    // Each handler keeps its own copy of the page number and looks up the routes at the click,
    // doing nothing if there are none.
    for (const StudyLink& l : links_) {
        if (l.frame != frame) continue;
        if (Button* b = clip.childButton(l.control))
            b->attach(PointerEvent::Click, "openPage", [&stage, page = l.page] {
                if (Routes* r = routesOf(stage)) r->openPage(page);
            });
    }
    // The page the contents were opened from is marked.
    if (Clip* mark = clip.childClip("mark")) {
        Routes* routes = routesOf(stage);
        // Frames count from 1, so 0, used when there are no routes, falls back to frame 1 below.
        int from = routes ? routes->contentsFrom() : 0;
        mark->gotoAndStop(from >= 1 ? from : 1);
    }
}

void StudyIndex::describe(nlohmann::json& entry) const {
    if (pager_) entry["page"] = pager_->page();
    if (const Clip* mark = clip_ ? clip_->childClip("mark") : nullptr) entry["marked_page"] = mark->frame();
}

// The sequence takes the links of every frame, but the starting control must stand on the current
// frame and open the marked page.
KeyboardRoles StudyIndex::keyboardRoles() const {
    KeyboardRoles roles = pager_ ? pager_->keyboardRoles() : KeyboardRoles{};
    roles.back = "Back";
    // The entries stand in columns read right first, top to bottom: the links'
    // order (by page, or alphabetical) is their reading order.
    for (const StudyLink& l : links_) roles.sequence.push_back(l.control);
    // The contents start the focus on the entry of the page they were opened
    // from (the marked one), so a keyboard learner is back where he was.
    if (const Clip* mark = clip_ ? clip_->childClip("mark") : nullptr)
        for (const StudyLink& l : links_)
            if (l.page == mark->frame() && l.frame == clip_->frame()) roles.start = l.control;
    return roles;
}

BehaviourKind StudyIndex::kind() {
    BehaviourKind k;
    // The parameters are const, so each instance gets its own copy of the links.
    k.make = [](const BehaviourParams* params, const nlohmann::json&) -> std::unique_ptr<Behaviour> {
        const Params& p = paramsOf(params);
        return std::make_unique<StudyIndex>(p.links, p.paged);
    };
    k.readParams = readParams;
    k.readArgs = readNothing;
    k.needs = needs;
    return k;
}

}  // namespace lesson
