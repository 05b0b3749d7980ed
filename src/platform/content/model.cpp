/*
 * Builds the lesson model from the JSON content and answers frame questions about it, such as an
 * element's placement on a frame. Loading runs in two stages: class records are read one by one
 * into the lesson, then checks that need the whole set of classes run over the result. Typefaces
 * and text styles come first because text blocks are parsed and checked against them. Errors are
 * gathered along the way in one list, and a single entry there means that no lesson is returned.
 * Frames in the model are absolute within a clip, though scene content is written relative to its
 * scene.
 */
#include "platform/content/model.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/content/assets.h"
#include "platform/runtime/behaviour.h"
#include "text/parse.h"
#include "text/typefaces.h"

namespace lesson {

// These names are also the keys read under "faces" and the last part of a block owner such as
// "Next/over", so changing one changes the content format.
const char* faceName(Face f) {
    switch (f) {
    case Face::Up: return "up";
    case Face::Over: return "over";
    case Face::Down: return "down";
    }
    return "up";
}

Lesson::~Lesson() = default;

// Null when no scene has the name. loadClass relies on this to refuse duplicates while the list is
// still being filled.
const SceneDesc* ClassDesc::scene(const std::string& n) const {
    for (const SceneDesc& s : scenes)
        if (s.name == n) return &s;
    return nullptr;
}

// The end is exclusive: a scene with first 11 and length 5 covers frames 11 to 15. A clip without
// scenes gives null.
const SceneDesc* ClassDesc::sceneOfFrame(int frame) const {
    for (const SceneDesc& s : scenes)
        if (frame >= s.first && frame < s.first + s.length) return &s;
    return nullptr;
}

// Interpolates between the two keyframes around the frame and holds the end values outside them.
// An element without keys, such as a sound, gets the default Placement. The keys must be in
// strictly increasing frame order, which loadKeys enforces.
Placement Element::placementAt(int frame) const {
    Placement p;
    if (keys.empty()) return p;
    auto toPlacement = [](const Keyframe& k) {
        return Placement{k.x, k.y, k.sx, k.sy, k.rotation, k.opacity, k.ox, k.oy};
    };
    if (frame <= keys.front().frame) return toPlacement(keys.front());
    if (frame >= keys.back().frame) return toPlacement(keys.back());
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = keys[i + 1];
        if (frame < a.frame || frame > b.frame) continue;
        // Between keys at frames 1 and 11, frame 6 gives t = 0.5. The divisor is above 0 because
        // no two keys share a frame.
        double t = double(frame - a.frame) / double(b.frame - a.frame);
        // The easing belongs to the key the segment starts from. It starts fast and slows down: t
        // = 0.5 becomes 0.75, so x going from 0 to 100 stands at 75 instead of 50.
        if (a.easeOut) t = 1 - (1 - t) * (1 - t);
        auto mix = [t](double u, double v) { return u + (v - u) * t; };
        return Placement{mix(a.x, b.x),   mix(a.y, b.y),   mix(a.sx, b.sx), mix(a.sy, b.sy),
                         mix(a.rotation, b.rotation), mix(a.opacity, b.opacity), mix(a.ox, b.ox),
                         mix(a.oy, b.oy)};
    }
    return toPlacement(keys.back());
}

namespace {

using nlohmann::json;

// Collects errors as "file#pointer: message" and keeps the loader's code flat.
struct Reporter {
    // Refers to the caller's list, so whatever it holds before loading counts as an error in run's
    // final test.
    std::vector<std::string>& errors;
    void add(const std::string& file, const std::string& pointer, const std::string& message) {
        errors.push_back("content/" + file + "#" + pointer + ": " + message);
    }
};

bool isNumber(const json& j) { return j.is_number(); }

// Reads a pair of numbers, [a, b]; false when `j` is anything else.
bool readPair(const json& j, double& a, double& b) {
    // Both numbers are checked before either is stored, so a failed read leaves a and b as they
    // were.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    a = j[0];
    b = j[1];
    return true;
}

class Loader {
public:
    // Keeps references to all three arguments, so they must outlive the loader.
    Loader(const AssetStore& store, const BehaviourRegistry& behaviours, std::vector<std::string>& errors)
        : store_(store), behaviours_(behaviours), report_{errors} {}

    std::unique_ptr<Lesson> run();

private:
    const AssetStore& store_;
    const BehaviourRegistry& behaviours_;
    Reporter report_;
    // Filled class by class and moved out by run, which makes a loader good for one run.
    std::unique_ptr<Lesson> lesson_ = std::make_unique<Lesson>();
    // Set by run before the first class is read; loadBlock uses it without checking.
    std::optional<text::Styles> styles_;
    std::map<std::string, std::string> blockOwners_;  // block name -> "class/face" that first used it
    // Written by loadFrames and read by loadKeys, so for each element loadFrames must run first.
    int keyOffset_ = 0;  // absolute frame of the element's scene's frame 0

    std::optional<json> parseFile(const std::string& path);
    void loadClass(const json& j, const std::string& file, const std::string& ptr);
    void loadTimeline(ClassDesc& c, const json& arr, const std::string& file, const std::string& ptr,
                      std::vector<Element>& out, bool faces, int depth);
    std::optional<Element> loadElement(ClassDesc& c, const json& j, const std::string& file,
                                       const std::string& ptr, bool onFace);
    bool loadKeys(Element& e, const json& j, const std::string& file, const std::string& ptr);
    bool loadFrames(ClassDesc& c, Element& e, const json& j, const std::string& file, const std::string& ptr);
    bool loadBlock(Element& e, const json& j, const std::string& file, const std::string& ptr);
    void expandPageText(const ClassDesc& c, const Element& e, const std::string& file, const std::string& ptr,
                        std::vector<Element>& out);
    void checkClassReferences();
    void checkTypefaceLists();
    void checkNoSelfContainment();
    void checkDuplicateChildren(const ClassDesc& c);
};

// A syntax error becomes a report and an empty result, so the caller can pass over this file and
// still find the errors in the others.
std::optional<json> Loader::parseFile(const std::string& path) {
    try {
        return json::parse(store_.text(path));
    } catch (const json::parse_error& e) {
        report_.add(path, "", std::string("not valid JSON: ") + e.what());
        return std::nullopt;
    }
}

// Missing typefaces or styles end the run at once, since no text could be checked without them.
// Later errors only skip the record they concern, so one run reports as many as it can.
std::unique_ptr<Lesson> Loader::run() {
    std::string error;
    lesson_->typefaces = text::Typefaces::load(store_, error);
    if (!lesson_->typefaces) {
        report_.add("typefaces.json", "", error);
        return nullptr;
    }
    // Both a syntax error and a refused style table leave styles_ empty, and each has been
    // reported by the time the test below returns.
    if (auto styles = parseFile("text/styles.json")) {
        text::ContentError err;
        styles_ = text::Styles::parse(*styles, err);
        if (!styles_) report_.add("text/styles.json", err.pointer, err.message);
    }
    if (!styles_) return nullptr;

    for (const std::string& path : store_.paths()) {
        // The length test comes first so that the subtraction in the comparison cannot wrap around
        // on a short path.
        if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
        if (path == "typefaces.json" || path == "text/styles.json") continue;
        std::optional<json> doc = parseFile(path);
        if (!doc) continue;
        if (!doc->is_object()) {
            report_.add(path, "", "expected an object with \"classes\" or \"timeline\"");
            continue;
        }
        // Such a file is not read as a class file. loadTimeline parses it when an element includes
        // it, so mistakes in its elements are reported only if something does.
        if (doc->contains("timeline") && !doc->contains("classes")) continue;  // spliced by "include"
        if (doc->contains("pages") && !doc->contains("classes")) continue;     // the exercises' authoring key
        if (!doc->contains("classes") || !(*doc)["classes"].is_array()) {
            // A class file that is wrong as a whole is reported once and passed over; the
            // remaining paths are still read.
            report_.add(path, "/classes", "missing: a class file holds an array \"classes\"");
            continue;
        }
        const json& classes = (*doc)["classes"];
        for (size_t i = 0; i < classes.size(); ++i)
            loadClass(classes[i], path, "/classes/" + std::to_string(i));
    }
    if (!lesson_->find("LessonRoot")) report_.add("", "", "no class \"LessonRoot\": the lesson has no root");
    // Runs even when classes were refused above. A refused class is not in the map, so a child
    // that names it is reported here as having an unknown class, as a consequence of the first
    // error.
    checkClassReferences();
    checkTypefaceLists();
    checkNoSelfContainment();
    for (const auto& [name, c] : lesson_->classes) checkDuplicateChildren(c);
    // All or nothing: a lesson with even one error is dropped here, so the steps above may leave
    // half-filled classes behind once they have reported the fault.
    if (!report_.errors.empty()) return nullptr;
    return std::move(lesson_);
}

// Errors in the class's own fields return early and keep the class out of the lesson. Errors
// inside a timeline or a face drop only the element concerned, and the class is still added so
// that the later checks can find it.
void Loader::loadClass(const json& j, const std::string& file, const std::string& ptr) {
    if (!j.is_object()) return report_.add(file, ptr, "a class record is an object");
    if (!j.contains("class") || !j["class"].is_string() || j["class"].get<std::string>().empty())
        return report_.add(file, ptr + "/class", "missing class name");
    ClassDesc c;
    c.name = j["class"];
    c.file = file;
    // The first class with a name stays and the later one is refused. This must precede the
    // insertion at the end, where emplace would drop a second one silently.
    if (lesson_->classes.count(c.name))
        return report_.add(file, ptr + "/class",
                           "duplicate class \"" + c.name + "\" (also in " + lesson_->classes[c.name].file + ")");
    std::string type = j.value("type", "");
    if (type == "clip") c.type = ClassType::Clip;
    else if (type == "button") c.type = ClassType::Button;
    else return report_.add(file, ptr + "/type", "unknown type \"" + type + "\" (expected clip or button)");

    // Params are read only together with a behaviour, because the behaviour's kind supplies the
    // check for them. A kind without checkParams accepts them unchecked here.
    if (j.contains("behaviour")) {
        c.behaviour = j["behaviour"].is_string() ? j["behaviour"].get<std::string>() : "";
        const BehaviourKind* kind = behaviours_.find(c.behaviour);
        if (!kind) return report_.add(file, ptr + "/behaviour", "unknown behaviour \"" + c.behaviour + "\"");
        c.params = j.value("params", json::object());
        if (kind->checkParams) {
            std::string e = kind->checkParams(c.params);
            if (!e.empty()) return report_.add(file, ptr + "/params", e);
        }
    }
    // Only checks that each id exists. Whether the list matches the texts is left to
    // checkTypefaceLists, as the class's elements have not been read yet.
    if (j.contains("typefaces")) {
        if (!j["typefaces"].is_array()) return report_.add(file, ptr + "/typefaces", "expected a list of ids");
        for (size_t i = 0; i < j["typefaces"].size(); ++i) {
            const json& id = j["typefaces"][i];
            if (!id.is_string() || !lesson_->typefaces->byId(id.get<std::string>()))
                return report_.add(file, ptr + "/typefaces/" + std::to_string(i), "unknown typeface " + id.dump());
            c.typefaces.push_back(id);
        }
    }
    if (c.type == ClassType::Clip) {
        if (j.contains("scenes")) {
            // Scenes are laid end to end from frame 1. Lengths 10, 5 and 20 give first frames 1,
            // 11 and 16, next ends at 36 and the clip has 35 frames.
            int next = 1;
            const json& scenes = j["scenes"];
            // A "scenes" value that is not a list skips the loop and is reported by the empty test
            // below, together with an empty list.
            for (size_t i = 0; scenes.is_array() && i < scenes.size(); ++i) {
                const json& s = scenes[i];
                std::string sp = ptr + "/scenes/" + std::to_string(i);
                if (!s.is_object() || !s.value("name", json()).is_string() || !s.value("frames", json()).is_number_integer() ||
                    s["frames"].get<int>() < 1)
                    return report_.add(file, sp, "a scene has a name and a frame count of at least 1");
                // Scene names must be unique within the clip because elements choose their scene
                // by name.
                if (c.scene(s["name"])) return report_.add(file, sp + "/name", "duplicate scene name");
                c.scenes.push_back({s["name"], next, s["frames"].get<int>()});
                next += s["frames"].get<int>();
            }
            c.frames = next - 1;
            if (c.scenes.empty()) return report_.add(file, ptr + "/scenes", "expected a list of scenes");
            // With scenes the count is derived, so "frames" is optional and is accepted only when
            // it agrees.
            if (j.contains("frames") && j["frames"] != c.frames)
                return report_.add(file, ptr + "/frames", "does not equal the scenes' frames (" +
                                                              std::to_string(c.frames) + ")");
        } else {
            if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<int>() < 1)
                return report_.add(file, ptr + "/frames", "a clip needs a frame count of at least 1");
            c.frames = j["frames"];
        }
        // Read after the scenes and the frame count, which loadFrames uses to turn and limit each
        // element's range. A clip without a timeline is accepted and stays empty.
        if (j.contains("timeline")) {
            if (!j["timeline"].is_array()) return report_.add(file, ptr + "/timeline", "expected a list");
            loadTimeline(c, j["timeline"], file, ptr + "/timeline", c.timeline, false, 0);
        }
    } else {
        // A missing hit area reads as null and fails the same test as a malformed one. Zero width
        // or height passes; negative values do not.
        const json& hit = j.value("hit", json());
        if (!hit.is_array() || hit.size() != 4 || !std::all_of(hit.begin(), hit.end(), isNumber) ||
            hit[2].get<double>() < 0 || hit[3].get<double>() < 0)
            return report_.add(file, ptr + "/hit", "a button needs a hit area [x, y, w, h]");
        for (int i = 0; i < 4; ++i) c.hit[i] = hit[i];
        // Gives face elements, which may not name frames, the range 1 to 1 in loadFrames.
        c.frames = 1;
        const json& faces = j.value("faces", json::object());
        for (Face f : {Face::Up, Face::Over, Face::Down}) {
            std::string fp = ptr + "/faces/" + faceName(f);
            if (!faces.contains(faceName(f))) {
                // Goes on to the next face, so a button lacking two faces gets both errors in one
                // run.
                report_.add(file, fp, "missing face");
                continue;
            }
            const json& list = faces[faceName(f)];
            if (!list.is_array()) {
                report_.add(file, fp, "a face is a list of elements");
                continue;
            }
            loadTimeline(c, list, file, fp, c.faces[int(f)], true, 0);
        }
    }
    lesson_->classes.emplace(c.name, std::move(c));
}

// Appends to out in list order, with included elements landing where the include stands. Errors in
// an included file carry that file's name and its own pointers. An element that fails is left out
// and its neighbours are still read.
void Loader::loadTimeline(ClassDesc& c, const json& arr, const std::string& file, const std::string& ptr,
                          std::vector<Element>& out, bool onFace, int depth) {
    for (size_t i = 0; i < arr.size(); ++i) {
        const json& j = arr[i];
        std::string ep = ptr + "/" + std::to_string(i);
        if (j.is_object() && j.contains("include")) {
            std::string inc = j["include"].is_string() ? j["include"].get<std::string>() : "";
            // The class's own list is depth 0, so includes may nest five deep and the sixth is
            // refused. This also ends a file that includes itself.
            if (depth > 4 || !store_.has(inc)) {
                report_.add(file, ep + "/include", depth > 4 ? "includes nest too deep" : "no such file \"" + inc + "\"");
                continue;
            }
            std::optional<json> doc = parseFile(inc);
            if (!doc) continue;
            if (!doc->is_object() || !doc->contains("timeline") || !(*doc)["timeline"].is_array()) {
                report_.add(inc, "/timeline", "an included file holds an array \"timeline\"");
                continue;
            }
            loadTimeline(c, (*doc)["timeline"], inc, "/timeline", out, onFace, depth + 1);
            continue;
        }
        std::optional<Element> e = loadElement(c, j, file, ep, onFace);
        if (!e) continue;
        // The element returned for a page text is a template: its copies go into out, the template
        // itself does not.
        if (j.contains("pageText")) expandPageText(c, *e, file, ep, out);
        else out.push_back(std::move(*e));
    }
}

namespace {

// A number in the Arabic-Indic digits the school books print (U+0660..U+0669).
std::u32string arabicIndic(int n) {
    // 12 becomes U+0661 U+0662. The argument must not be negative, since a minus sign would be
    // shifted like a digit; page numbers and counts start at 1.
    std::u32string out;
    for (char d : std::to_string(n)) out += char32_t(U'\u0660' + (d - '0'));
    return out;
}

void replaceAll(std::u32string& s, const std::u32string& from, const std::u32string& to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again. The text
    // searched for must not be empty, or the loop would not end.
    for (size_t at = s.find(from); at != std::u32string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

// A page text stands on every frame of its range as an artwork text of its own,
// "{page}" and "{pages}" in its runs written as the frame within the scene (or
// the clip) and the frame count.
void Loader::expandPageText(const ClassDesc& c, const Element& e, const std::string& file, const std::string& ptr,
                            std::vector<Element>& out) {
    // The first frame is enough to find the scene, because loadFrames keeps a range within one
    // scene. With a scene that starts at 11 and has 5 frames, the offset is 10, so frame 12 reads
    // as page 2 of 5.
    const SceneDesc* scene = c.sceneOfFrame(e.first);
    int offset = scene ? scene->first - 1 : 0, pages = scene ? scene->length : c.frames;
    for (int f = e.first; f <= e.last; ++f) {
        // A fresh copy for each frame: the template keeps its placeholders for the next page, and
        // the shared block is const.
        text::BlockDesc block = *e.block;
        for (text::Paragraph& p : block.paragraphs)
            for (text::Run& r : p.runs) {
                replaceAll(r.text, U"{pages}", arabicIndic(pages));
                replaceAll(r.text, U"{page}", arabicIndic(f - offset));
            }
        // Checked again after the replacement, because the digits were not in the text that
        // loadBlock checked. The first failure stops the expansion, so one missing digit is not
        // reported for each page.
        if (std::optional<text::ContentError> cov = text::checkCoverage(block, *lesson_->typefaces)) {
            report_.add(file, ptr + "/pageText" + cov->pointer, cov->message);
            return;
        }
        // The copy keeps the keys of the template, so placementAt gives the same position on the
        // frame as it would for one element spanning the whole range.
        Element page = e;
        page.first = page.last = f;
        page.block = std::make_shared<const text::BlockDesc>(std::move(block));
        out.push_back(std::move(page));
    }
}

// Sets the element's range in absolute frames of the clip and remembers the scene's offset for
// loadKeys. In a clip with scenes the element must name one, and its frames count from 1 within
// it: [2, 4] in a scene that starts at frame 11 becomes 12 to 14.
bool Loader::loadFrames(ClassDesc& c, Element& e, const json& j, const std::string& file, const std::string& ptr) {
    int offset = 0, limit = c.frames;
    if (!c.scenes.empty()) {
        std::string scene = j.value("scene", "");
        const SceneDesc* s = c.scene(scene);
        if (!s) {
            report_.add(file, ptr + "/scene", "unknown scene \"" + scene + "\"");
            return false;
        }
        offset = s->first - 1;
        limit = s->length;
    }
    // Without "frames" the element stands on its whole scene, or on the whole clip when there are
    // no scenes.
    e.first = 1;
    e.last = limit;
    if (j.contains("frames")) {
        const json& f = j["frames"];
        if (!f.is_array() || f.size() != 2 || !f[0].is_number_integer() || !f[1].is_number_integer()) {
            report_.add(file, ptr + "/frames", "expected [first, last]");
            return false;
        }
        e.first = f[0];
        e.last = f[1];
        // Tested before the offset is added, so the limit is the scene's length and a range cannot
        // run over into the next scene.
        if (e.first < 1 || e.last > limit || e.first > e.last) {
            report_.add(file, ptr + "/frames",
                        "frame range " + f.dump() + " outside the clip's frames 1-" + std::to_string(limit));
            return false;
        }
    }
    e.first += offset;
    e.last += offset;
    keyOffset_ = offset;
    return true;
}

// Takes one of three forms: "at" for a fixed position, "keys" for movement, or neither for the
// default placement. "at" wins when both are present. The first and last forms make a single key,
// which placementAt holds over the whole range.
bool Loader::loadKeys(Element& e, const json& j, const std::string& file, const std::string& ptr) {
    if (j.contains("at")) {
        Keyframe k;
        // Already absolute, as loadFrames has added the offset; adding keyOffset_ here would count
        // it twice.
        k.frame = e.first;
        if (!readPair(j["at"], k.x, k.y)) {
            report_.add(file, ptr + "/at", "expected [x, y]");
            return false;
        }
        e.keys.push_back(k);
        return true;
    }
    if (!j.contains("keys")) {
        e.keys.push_back(Keyframe{e.first});
        return true;
    }
    const json& keys = j["keys"];
    if (!keys.is_array() || keys.empty()) {
        report_.add(file, ptr + "/keys", "expected a list of keyframes");
        return false;
    }
    // Holds the values of the key before, so a key need only name what changes. After a key with x
    // 10 and y 20, one with only x 50 stands at (50, 20). The first key starts from Keyframe's
    // defaults.
    Keyframe prev;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        std::string kp = ptr + "/keys/" + std::to_string(i);
        if (!k.is_object() || !k.value("frame", json()).is_number_integer()) {
            report_.add(file, kp + "/frame", "a keyframe needs a frame");
            return false;
        }
        Keyframe key = prev;
        // Easing is not carried over like the other values: each key that eases has to say so.
        key.easeOut = false;
        // Keys count frames like the element's range (within the scene on the root).
        key.frame = k["frame"].get<int>() + keyOffset_;
        // Pairs each JSON field with its place in the key, so a new numeric field needs one more
        // entry here and a line in placementAt.
        for (auto [field, slot] : {std::pair{"x", &key.x}, {"y", &key.y}, {"sx", &key.sx}, {"sy", &key.sy},
                                   {"rotation", &key.rotation}, {"opacity", &key.opacity}}) {
            if (!k.contains(field)) continue;
            if (!k[field].is_number()) {
                report_.add(file, kp + "/" + field, "expected a number");
                return false;
            }
            *slot = k[field];
        }
        if (k.contains("origin") && !readPair(k["origin"], key.ox, key.oy)) {
            report_.add(file, kp + "/origin", "expected [x, y]");
            return false;
        }
        key.easeOut = k.value("ease", "linear") == "out";
        // Equal frames are refused as well, since placementAt divides by the distance between
        // neighbouring keys.
        if (!e.keys.empty() && key.frame <= e.keys.back().frame) {
            report_.add(file, kp + "/frame", "keyframes must be in increasing frame order");
            return false;
        }
        e.keys.push_back(key);
        prev = key;
    }
    return true;
}

// Parses and checks a text, then hands its name and block to the element. Pointers in the parser's
// errors are relative to this text, so they are appended to the pointer of the place it was read
// from.
bool Loader::loadBlock(Element& e, const json& j, const std::string& file, const std::string& ptr) {
    text::ContentError err;
    std::optional<text::BlockDesc> b = text::parseBlock(j, *styles_, err);
    if (!b) {
        report_.add(file, ptr + err.pointer, err.message);
        return false;
    }
    if (std::optional<text::ContentError> cov = text::checkCoverage(*b, *lesson_->typefaces)) {
        report_.add(file, ptr + cov->pointer, cov->message);
        return false;
    }
    // Replaces a name that loadElement had set, and has to be taken before the block is moved from
    // on the next line.
    e.name = b->name;
    // Shared and const, so copying an element does not copy its text.
    e.block = std::make_shared<const text::BlockDesc>(std::move(*b));
    return true;
}

// Reads one element of a timeline or a face. The order is fixed: kind, frame range, the fields of
// that kind, and last the keys, which depend on the range. On an error it reports and returns
// nothing, so the caller never sees a partly read element.
std::optional<Element> Loader::loadElement(ClassDesc& c, const json& j, const std::string& file,
                                           const std::string& ptr, bool onFace) {
    if (!j.is_object()) {
        report_.add(file, ptr, "an element is an object");
        return std::nullopt;
    }
    Element e;
    // Kept in the element because the checks across classes run after the file and pointer are
    // gone and start their messages with it.
    e.source = "content/" + file + "#" + ptr;
    int kinds = 0;
    // Counts the kinds present, so that none and more than one fall under the same error.
    for (const char* k : {"art", "child", "block", "artText", "pageText", "sound"}) kinds += j.contains(k) ? 1 : 0;
    if (kinds != 1) {
        report_.add(file, ptr, "an element has exactly one of art, child, block, artText, pageText, sound");
        return std::nullopt;
    }
    // Tested for faces before anything is read. checkNoSelfContainment depends on it, as it looks
    // for children in timelines only.
    if (onFace && (j.contains("child") || j.contains("sound") || j.contains("pageText") || j.contains("frames"))) {
        report_.add(file, ptr, "a button face holds art and text only, without frames");
        return std::nullopt;
    }
    if (!loadFrames(c, e, j, file, ptr)) return std::nullopt;
    if (j.contains("name")) {
        if (!j["name"].is_string()) {
            report_.add(file, ptr + "/name", "expected a string");
            return std::nullopt;
        }
        e.name = j["name"];
    }
    if (j.contains("art")) {
        e.kind = ElementKind::Art;
        e.asset = j["art"].is_string() ? j["art"].get<std::string>() : "";
        std::string_view svg = store_.text(e.asset);
        if (svg.empty()) {
            report_.add(file, ptr + "/art", "missing artwork \"" + e.asset + "\"");
            return std::nullopt;
        }
        // A plain search for the characters, so it also refuses elements whose names begin the
        // same way, such as textPath.
        if (svg.find("<text") != std::string_view::npos) {
            report_.add(file, ptr + "/art", "artwork \"" + e.asset + "\" holds <text>: texts are drawn by the text engine");
            return std::nullopt;
        }
    } else if (j.contains("sound")) {
        e.kind = ElementKind::Sound;
        e.asset = j["sound"].is_string() ? j["sound"].get<std::string>() : "";
        if (!store_.has(e.asset)) {
            report_.add(file, ptr + "/sound", "missing sound \"" + e.asset + "\"");
            return std::nullopt;
        }
        // Leaves before the keys are read: a sound has a frame range but no placement, and
        // position fields on it are not looked at.
        return e;
    } else if (j.contains("child")) {
        e.kind = ElementKind::Child;
        if (!j["child"].is_string() || j["child"].get<std::string>().empty()) {
            report_.add(file, ptr + "/child", "a child needs an instance name");
            return std::nullopt;
        }
        // The instance name comes from "child" and replaces a "name" given beside it.
        e.name = j["child"];
        // Only its presence is tested here. The class may be in a file not read yet, so
        // checkClassReferences looks it up later and checks the args at the same time.
        e.childClass = j.value("class", "");
        if (e.childClass.empty()) {
            report_.add(file, ptr + "/class", "a child needs a class");
            return std::nullopt;
        }
        e.args = j.value("args", json::object());
        if (j.contains("offsets")) {
            const json& off = j["offsets"];
            if (!off.is_object()) {
                report_.add(file, ptr + "/offsets", "expected {name: [dx, dy]}");
                return std::nullopt;
            }
            // Each entry pairs a name with a shift [dx, dy]; one bad entry drops the whole child.
            for (auto it = off.begin(); it != off.end(); ++it) {
                double dx = 0, dy = 0;
                if (!readPair(it.value(), dx, dy)) {
                    report_.add(file, ptr + "/offsets/" + it.key(), "expected [dx, dy]");
                    return std::nullopt;
                }
                e.offsets[it.key()] = {dx, dy};
            }
        }
    } else {
        // A page text takes the ArtText kind. After the expansion its pages are ordinary artwork
        // texts, and nothing later has to tell them apart.
        e.kind = j.contains("block") ? ElementKind::Block : ElementKind::ArtText;
        const char* key = e.kind == ElementKind::Block ? "block" : j.contains("pageText") ? "pageText" : "artText";
        // A copy, because the name below may be added to it.
        json desc = j[key];
        // Artwork texts are not instances: their name is optional.
        bool unnamed = e.kind == ElementKind::ArtText && desc.is_object() && !desc.contains("name");
        // Gives the text a temporary name for loadBlock, cleared again afterwards so that the
        // element stays unnamed.
        if (unnamed) desc["name"] = "art";
        if (!loadBlock(e, desc, file, ptr + "/" + key)) return std::nullopt;
        if (unnamed) e.name.clear();
        if (e.kind == ElementKind::Block && e.name.empty()) {
            report_.add(file, ptr + "/block/name", "a text block needs its instance name");
            return std::nullopt;
        }
        // loadBlock has overwritten the element's own name with the text's, so it is put back
        // here. For a block the text's name stands.
        if (e.kind == ElementKind::ArtText && j.contains("name")) e.name = j["name"];
    }
    // Needs the range and keyOffset_ from loadFrames, which still belong to this element because
    // elements are read one at a time.
    if (!loadKeys(e, j, file, ptr)) return std::nullopt;
    return e;
}

// Class references, block name uniqueness and placement args, once every class is known.
void Loader::checkClassReferences() {
    for (auto& [name, c] : lesson_->classes) {
        // The second argument is the class name for a timeline and "class/face" for a face; the
        // rule on shared names below depends on that form.
        auto visit = [&](const Element& e, const std::string& where) {
            if (e.kind == ElementKind::Child) {
                const ClassDesc* child = lesson_->find(e.childClass);
                if (!child) {
                    report_.errors.push_back(e.source + "/class: unknown class \"" + e.childClass + "\"");
                    // Without the class there is no behaviour to check the args against, so
                    // nothing more is said about this child.
                    return;
                }
                if (!child->behaviour.empty()) {
                    // Args are checked by the kind of the child's class, not of the class that
                    // holds it. A child whose class has no behaviour, or whose kind has no
                    // checkArgs, has its args accepted unchecked here.
                    const BehaviourKind* kind = behaviours_.find(child->behaviour);
                    if (kind && kind->checkArgs) {
                        std::string err = kind->checkArgs(e.args);
                        if (!err.empty()) report_.errors.push_back(e.source + "/args: " + err);
                    }
                }
            }
            if (e.kind == ElementKind::Block) {
                // Block names are unique across the whole lesson, not just within a class. emplace
                // leaves the first owner in place, so later duplicates are all reported against
                // it.
                auto [it, fresh] = blockOwners_.emplace(e.name, where);
                // Over and down labels of one button may share a name; nothing else may.
                bool sharedFace = !fresh && it->second.rfind(name + "/", 0) == 0 && where.rfind(name + "/", 0) == 0 &&
                                  it->second != where;
                // "Next/over" and "Next/down" may both hold a block of one name, but two such
                // blocks on "Next/over" are refused because their owners are equal. A name shared
                // with the up face also passes here and is caught by the loop below.
                if (!fresh && !sharedFace)
                    report_.errors.push_back(e.source + "/block/name: duplicate instance name \"" + e.name +
                                             "\" (also on " + it->second + ")");
            }
        };
        for (const Element& e : c.timeline) visit(e, name);
        for (Face f : {Face::Up, Face::Over, Face::Down})
            for (const Element& e : c.faces[int(f)]) visit(e, name + "/" + faceName(f));
    }
    // Over/down sharing is allowed only between those two faces.
    for (auto& [name, c] : lesson_->classes) {
        if (c.type != ClassType::Button) continue;
        // Compares the up face's blocks with those of the other two faces. Artwork texts are left
        // out, as their names need not be unique.
        for (const Element& up : c.faces[int(Face::Up)]) {
            if (up.kind != ElementKind::Block) continue;
            for (Face f : {Face::Over, Face::Down})
                for (const Element& other : c.faces[int(f)])
                    if (other.kind == ElementKind::Block && other.name == up.name)
                        report_.errors.push_back(other.source + "/block/name: duplicate instance name \"" + up.name +
                                                 "\" (the up face's label needs a name of its own)");
        }
    }
}

// Compares each class's declared typefaces with those its texts use, in both directions: one
// missing from the list is an error, and so is one listed but unused.
void Loader::checkTypefaceLists() {
    for (auto& [name, c] : lesson_->classes) {
        std::vector<std::string> used;
        auto collect = [&](const Element& e) {
            // Goes by the block rather than the kind, so artwork texts and expanded pages count as
            // well as named blocks.
            if (!e.block) return;
            for (const std::string& id : text::typefacesUsed(*e.block, *lesson_->typefaces))
                if (std::find(used.begin(), used.end(), id) == used.end()) used.push_back(id);
        };
        for (const Element& e : c.timeline) collect(e);
        for (const auto& face : c.faces)
            for (const Element& e : face) collect(e);
        // Compared as sets, so order and repeats in the declared list do not matter. The vector
        // keeps the order of first use for the message.
        std::set<std::string> a(used.begin(), used.end()), b(c.typefaces.begin(), c.typefaces.end());
        if (a != b) {
            std::string list;
            for (const std::string& id : used) list += (list.empty() ? "" : ", ") + id;
            report_.errors.push_back("content/" + c.file + ": class " + name +
                                     ": typefaces does not match the typefaces its runs use [" + list + "]");
        }
    }
}

void Loader::checkNoSelfContainment() {
    // A class that contains itself, directly or through others, would create
    // children without bound: reject it.
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    // Walks depth first through the children. False means that a cycle was found, and it passes up
    // the whole path so that the walk stops there.
    std::function<bool(const ClassDesc&)> visit = [&](const ClassDesc& c) {
        state[c.name] = 1;
        for (const Element& e : c.timeline) {
            if (e.kind != ElementKind::Child) continue;
            const ClassDesc* child = lesson_->find(e.childClass);
            // An unknown class has been reported by checkClassReferences and has no children to
            // follow.
            if (!child) continue;
            // Meeting a class that is still on the path closes a cycle. If A holds B and B holds
            // A, the visit from A marks both 1 and finds A again inside B.
            if (state[child->name] == 1) {
                report_.errors.push_back(e.source + "/class: class " + child->name + " contains itself");
                return false;
            }
            // A class marked 2 is not walked again, so one used in many places costs a single
            // visit.
            if (state[child->name] == 0 && !visit(*child)) return false;
        }
        // Set only after all children have come back without a cycle; until then the class counts
        // as part of the path.
        state[c.name] = 2;
        return true;
    };
    for (auto& [name, c] : lesson_->classes)
        if (state[name] == 0) visit(c);
}

// Looks for two children of one clip with the same name on a common frame. The same name may
// return later in the timeline, as long as the ranges do not touch.
void Loader::checkDuplicateChildren(const ClassDesc& c) {
    for (size_t i = 0; i < c.timeline.size(); ++i) {
        const Element& a = c.timeline[i];
        if (a.kind != ElementKind::Child) continue;
        // Starts behind i, so each pair is compared once and reported on the later element.
        for (size_t k = i + 1; k < c.timeline.size(); ++k) {
            const Element& b = c.timeline[k];
            // Both ends of a range are inclusive: 1 to 10 and 10 to 20 share frame 10 and are
            // refused, while 1 to 9 and 10 to 20 pass. The ranges are absolute, so elements of
            // different scenes do not overlap.
            if (b.kind == ElementKind::Child && b.name == a.name && b.first <= a.last && a.first <= b.last)
                report_.errors.push_back(b.source + "/child: duplicate instance name \"" + b.name +
                                         "\" on frames shared with " + a.source);
        }
    }
}

}  // namespace

// Gives null exactly when errors holds an entry afterwards. The caller should pass an empty list,
// as the messages are appended to it.
std::unique_ptr<Lesson> loadLesson(const AssetStore& store, const BehaviourRegistry& behaviours,
                                   std::vector<std::string>& errors) {
    return Loader(store, behaviours, errors).run();
}

}  // namespace lesson
