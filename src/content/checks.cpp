/*
 * Cross-checks the classes of a read lesson against each other and against the contracts of their
 * behaviours. Each public check walks `lesson.classes`, changes nothing in the lesson and returns
 * the errors it gathered, placed at the source of the offending element or class. No check reads
 * another's result, but the behaviour checks need the params already read into each class. Frame
 * rules meet in `missingFrame`, which serves both the labels of buttons and the children a
 * behaviour relies on.
 */
#include "content/checks.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "base/json_reader.h"
#include "content/behaviour_contract.h"
#include "text/typefaces.h"

namespace lesson {

namespace {

Error at(const std::string& source, const std::string& message) { return Error{source, message}; }

// The names a class gives its own elements and children, which a holder's offsets may move.
bool namesElement(const ClassDesc& c, const std::string& name) {
    // Only the timeline is searched, so an offset cannot name an element of a button's face.
    return std::any_of(c.timeline.begin(), c.timeline.end(), [&](const Element& e) { return e.name == name; });
}

void checkChild(const Lesson& lesson, const BehaviourContracts& behaviours, const Element& e, Errors& out) {
    const ClassDesc* child = lesson.find(e.childClass);
    // Stops here because args and offsets can be judged only against a known class.
    if (!child) return out.push_back(at(e.source + "/class", "unknown class \"" + e.childClass + "\""));
    // With no behaviour, or one the registry does not know, the args must be an empty object.
    const BehaviourContract* kind = child->behaviour.empty() ? nullptr : behaviours.contract(child->behaviour);
    ErrorOr<void> args = kind ? kind->readArgs(e.args) : readNothing(e.args);
    // The reader's pointers are relative to the args object, so they are placed under this
    // element's "/args".
    if (args.isError()) out.push_back(args.error().within(e.source + "/args"));
    // Appending the name through `JsonPointer` escapes it: an element "a/b" gives "/offsets/a~1b",
    // where plain joining would point one level too deep.
    for (const auto& [name, _] : e.offsets)
        if (!namesElement(*child, name))
            out.push_back(at(e.source + "/offsets" + (JsonPointer() / name).to_string(),
                             "class " + child->name + " has no element named \"" + name + "\""));
}

// Where a span of a class's frames lies, in absolute frames; false when it does not fit.
bool resolveSpan(const ClassDesc& c, const FrameSpan& span, int& first, int& last) {
    // Spans count from 1 within their scene. For a scene with `first` 11 and `length` 5 the offset
    // is 10, so a span from 2 with `last` 0 becomes absolute frames 12 to 15.
    int offset = 0, length = c.frames;
    if (!span.scene.empty()) {
        const SceneDesc* s = c.scene(span.scene);
        if (!s) return false;
        offset = s->first - 1;
        length = s->length;
    }
    first = offset + span.first;
    last = offset + (span.last == 0 ? length : span.last);
    // The outputs are set even when the span does not fit, so the caller must test the result
    // before using them.
    return span.first >= 1 && span.first <= (span.last == 0 ? length : span.last) && last <= offset + length;
}

// Takes absolute frames and subtracts the scene's offset again, so messages count as the contract
// does: 12 to 15 with offset 10 reads "on frames 2-5".
std::string describeSpan(const FrameSpan& span, int first, int last, int offset) {
    std::string s = first == last ? "on frame " + std::to_string(first - offset)
                                  : "on frames " + std::to_string(first - offset) + "-" + std::to_string(last - offset);
    return span.scene.empty() ? s : s + " of scene \"" + span.scene + "\"";
}

// The first frame of [first, last] on which no child `need.name` of the needed kind stands, or 0.
int missingFrame(const Lesson& lesson, const ClassDesc& c, const NeededChild& need, int first, int last) {
    // Each frame is tested separately because different elements may cover the range in turn: one
    // on 1-5 and another of the same name on 6-10 together satisfy 1-10. A child of an unknown
    // class does not count, and every known class that is not a button counts as a clip. Frames
    // start at 1, which leaves 0 free to mean that none is missing.
    for (int f = first; f <= last; ++f) {
        bool found = std::any_of(c.timeline.begin(), c.timeline.end(), [&](const Element& e) {
            const ClassDesc* cls = e.kind == ElementKind::Child ? lesson.find(e.childClass) : nullptr;
            bool button = cls && cls->type == ClassType::Button;
            return cls && e.name == need.name && e.shownOn(f) && button == (need.kind == ChildKind::Button);
        });
        if (!found) return f;
    }
    return 0;
}

// A contract must list in `scenes` each scene its spans name, and in `frames` the spans its
// children need. The loops below skip a span they cannot place, counting on those lists to have
// reported it, so that one cause gives one error.
void checkNeeds(const Lesson& lesson, const ClassDesc& c, const Needs& needs, Errors& out) {
    auto report = [&](const std::string& message) { out.push_back(Error{c.source, "behaviour " + c.behaviour + " " + message}); };
    for (const std::string& scene : needs.scenes)
        if (!c.scene(scene)) report("needs a scene \"" + scene + "\"");
    for (const NeededFrames& f : needs.frames) {
        int first = 0, last = 0;
        if (!f.span.scene.empty() && !c.scene(f.span.scene)) continue;  // reported with the scenes
        if (!resolveSpan(c, f.span, first, last))
            report("needs frames " + std::to_string(f.span.first) + "-" + std::to_string(f.span.last) + " (" + f.what +
                   ") but the clip has " + std::to_string(c.frames) + " frames");
    }
    for (const NeededChild& need : needs.children) {
        int first = 0, last = 0;
        if (!need.on.scene.empty() && !c.scene(need.on.scene)) continue;  // reported with the scenes
        if (!resolveSpan(c, need.on, first, last)) continue;              // reported with the frames
        int offset = need.on.scene.empty() ? 0 : c.scene(need.on.scene)->first - 1;
        // The frame returned is absolute; the message takes the offset off to match the rest of
        // its text.
        if (int missing = missingFrame(lesson, c, need, first, last)) {
            std::string kind = need.kind == ChildKind::Button ? "a button" : "a clip";
            std::string where = describeSpan(need.on, first, last, offset);
            if (first != last) where += " (not on frame " + std::to_string(missing - offset) + ")";
            report("needs " + kind + " child \"" + need.name + "\" " + where);
        }
    }
}

}  // namespace

ErrorOr<void> checkChildren(const Lesson& lesson, const BehaviourContracts& behaviours) {
    Errors out;
    for (const auto& [name, c] : lesson.classes)
        for (const Element& e : c.timeline) {
            if (e.kind == ElementKind::Child) checkChild(lesson, behaviours, e, out);
            // A text that labels a button of its clip stands where that button does.
            if (!e.faceShift) continue;
            // The span stays at its default, as `missingFrame` reads only the name and kind; the
            // frames tested are those of the label itself.
            NeededChild button{e.faceShift->button, ChildKind::Button, {}};
            if (int f = missingFrame(lesson, c, button, e.first, e.last))
                out.push_back(at(e.source + "/faceShift/button",
                                 "no button \"" + button.name + "\" of the clip on frame " + std::to_string(f)));
        }
    return out;
}

ErrorOr<void> checkBlockNames(const Lesson& lesson) {
    Errors out;
    std::map<std::string, std::string> owners;  // block name -> "class/face" that first used it
    for (const auto& entry : lesson.classes) {
        const std::string& name = entry.first;
        const ClassDesc& c = entry.second;
        auto visit = [&](const Element& e, const std::string& where) {
            if (e.kind != ElementKind::Block) return;
            // `emplace` keeps the first owner, so later duplicates all name the same place. The
            // `rfind(..., 0) == 0` tests below ask whether a place starts with this class's name
            // and "/", which holds for its faces but not for its timeline, recorded under the bare
            // class name. Two blocks on the same face have equal places and still clash.
            auto [it, fresh] = owners.emplace(e.name, where);
            // Over and down labels of one button may share a name; nothing else may.
            bool sharedFace = !fresh && it->second.rfind(name + "/", 0) == 0 && where.rfind(name + "/", 0) == 0 &&
                              it->second != where;
            if (!fresh && !sharedFace)
                out.push_back(at(e.source + "/block/name",
                                 "duplicate instance name \"" + e.name + "\" (also on " + it->second + ")"));
        };
        for (const Element& e : c.timeline) visit(e, name);
        // An up label sharing a name with an over or down label also passes as a shared face here,
        // so the loop after this one has to catch that pair.
        for (Face f : {Face::Up, Face::Over, Face::Down})
            for (const Element& e : c.faces[int(f)]) visit(e, name + "/" + faceName(f));
        // The up face's label shares its name with neither of the other faces.
        for (const Element& up : c.faces[int(Face::Up)])
            for (Face f : {Face::Over, Face::Down})
                for (const Element& other : c.faces[int(f)])
                    if (up.kind == ElementKind::Block && other.kind == ElementKind::Block && other.name == up.name)
                        out.push_back(at(other.source + "/block/name", "duplicate instance name \"" + up.name +
                                                                           "\" (the up face's label needs a name of its own)"));
    }
    return out;
}

ErrorOr<void> checkTypefaceLists(const Lesson& lesson) {
    Errors out;
    for (const auto& [name, c] : lesson.classes) {
        // A vector keeps the order of first use for the message.
        std::vector<std::string> used;
        auto collect = [&](const Element& e) {
            if (!e.block) return;
            for (const std::string& id : text::typefacesUsed(*e.block, *lesson.typefaces))
                if (std::find(used.begin(), used.end(), id) == used.end()) used.push_back(id);
        };
        for (const Element& e : c.timeline) collect(e);
        for (const auto& face : c.faces)
            for (const Element& e : face) collect(e);
        // Compared as sets, so order and repeats in the class's list do not matter, while a
        // typeface missing from it or listed without use does.
        std::set<std::string> a(used.begin(), used.end()), b(c.typefaces.begin(), c.typefaces.end());
        if (a == b) continue;
        std::string list;
        for (const std::string& id : used) list += (list.empty() ? "" : ", ") + id;
        out.push_back(at(c.source + "/typefaces",
                         "class " + name + ": typefaces does not match the typefaces its runs use [" + list + "]"));
    }
    return out;
}

ErrorOr<void> checkNoSelfContainment(const Lesson& lesson) {
    // A class that contains itself, directly or through others, would create
    // children without bound: reject it.
    Errors out;
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    // Walks depth first. Meeting a class still on the path closes a cycle: with A holding B and B
    // holding A, the error stands at B's element. A class marked 2 is not walked again, so two
    // holders may share a child without it looking like a cycle. False unwinds the whole path, so
    // one walk reports at most one cycle.
    std::function<bool(const ClassDesc&)> visit = [&](const ClassDesc& c) {
        state[c.name] = 1;
        for (const Element& e : c.timeline) {
            const ClassDesc* child = e.kind == ElementKind::Child ? lesson.find(e.childClass) : nullptr;
            if (!child) continue;
            if (state[child->name] == 1) {
                out.push_back(at(e.source + "/class", "class " + child->name + " contains itself"));
                return false;
            }
            if (state[child->name] == 0 && !visit(*child)) return false;
        }
        state[c.name] = 2;
        return true;
    };
    // The loop tests the map's key while the walk marks `c.name`, so the two must agree.
    for (const auto& [name, c] : lesson.classes)
        if (state[name] == 0) visit(c);
    return out;
}

ErrorOr<void> checkDuplicateChildren(const Lesson& lesson) {
    Errors out;
    for (const auto& [name, c] : lesson.classes)
        for (std::size_t i = 0; i < c.timeline.size(); ++i) {
            const Element& a = c.timeline[i];
            if (a.kind != ElementKind::Child) continue;
            // Starting at `i + 1` meets each pair once and puts the error on the later element.
            for (std::size_t k = i + 1; k < c.timeline.size(); ++k) {
                const Element& b = c.timeline[k];
                // Both ends are inclusive: children on frames 1-10 and 10-20 clash on frame 10,
                // while 1-9 and 10-20 may share a name.
                if (b.kind == ElementKind::Child && b.name == a.name && b.first <= a.last && a.first <= b.last)
                    out.push_back(at(b.source + "/child",
                                     "duplicate instance name \"" + b.name + "\" on frames shared with " + a.source));
            }
        }
    return out;
}

// `needs` is called without testing that it is set, so every contract must provide it, and it must
// cope with null when the class has no params read.
ErrorOr<void> checkBehaviourNeeds(const Lesson& lesson, const BehaviourContracts& behaviours) {
    Errors out;
    for (const auto& [name, c] : lesson.classes)
        if (const BehaviourContract* kind = c.behaviour.empty() ? nullptr : behaviours.contract(c.behaviour))
            checkNeeds(lesson, c, kind->needs(c.read.get()), out);
    return out;
}

}  // namespace lesson
