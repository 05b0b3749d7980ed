/*
 * Turns the JSON files of an asset store into one Lesson, or into the list of errors met on the
 * way. All files are parsed first, then typefaces and run styles are loaded, then class records
 * are read in the order of the store's paths, and last come the checks that need the whole lesson.
 * The steps share errors_: a bad record adds to it while its neighbours are still read, and the
 * lesson is handed out if the list is empty at the end. An element passes the reader, page text
 * expansion and the reference checks before it joins its class.
 */
#include "content/loader.h"

#include <map>
#include <optional>

#include "base/assets.h"
#include "base/json_reader.h"
#include "content/checks.h"
#include "content/reader.h"
#include "content/behaviour_contract.h"
#include "text/styles.h"
#include "text/typefaces.h"

namespace lesson {

namespace {

using nlohmann::json;

// A class's own timeline or face list is depth 0 and each included file adds one, so a chain of
// four files loads and an include inside the fourth is refused. The limit also ends the recursion
// when files include each other in a circle.
constexpr int kMaxIncludeDepth = 4;

// The size is compared first, since s.size() - suffix.size() would wrap round for a string shorter
// than the suffix.
bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Holds the state of a single load. run() moves the lesson out at the end, so a Loader is good for
// one call.
class Loader {
public:
    Loader(const AssetStore& store, const BehaviourContracts& behaviours, ContentChecks checks)
        : store_(store), behaviours_(behaviours), checks_(checks) {}

    ErrorOr<std::unique_ptr<Lesson>> run();

private:
    // Keeps the errors of a step; true when it had none.
    bool keep(ErrorOr<void> result) {
        bool ok = !result.isError();
        for (Error& e : result.releaseErrors()) errors_.push_back(std::move(e));
        return ok;
    }
    // Returns false so that a step can record its error and stop in one statement, `return
    // fail(...)`.
    bool fail(Error e) {
        errors_.push_back(std::move(e));
        return false;
    }
    // An empty result means the errors are already in errors_; the caller just skips the record.
    template <typename T>
    std::optional<T> keep(ErrorOr<T> result) {
        if (!result.isError()) return result.release();
        for (Error& e : result.releaseErrors()) errors_.push_back(std::move(e));
        return std::nullopt;
    }

    bool parseAll();
    std::optional<json> parseFile(const std::string& path);
    bool loadTextSetup();
    void loadFile(const std::string& path);
    void loadClass(const json& j, const Place& at);
    bool resolveClass(ClassDesc& c, const Place& at);
    void loadElements(ClassDesc& c, const json& list, const Place& at, Holder where, std::vector<Element>& out,
                      int depth);
    void loadIncluded(ClassDesc& c, const json& entry, const Place& at, Holder where, std::vector<Element>& out,
                      int depth);
    void checkReferences(const Element& e, const Place& at, bool pageText = false);
    void expandPageText(const ClassDesc& c, const Element& e, std::vector<Element>& out);
    void checkAcrossRecords();

    const AssetStore& store_;
    const BehaviourContracts& behaviours_;
    ContentChecks checks_;
    Errors errors_;
    std::unique_ptr<Lesson> lesson_ = std::make_unique<Lesson>();
    // Empty until loadTextSetup succeeds. loadElements dereferences it unchecked, so no class file
    // may be loaded before that.
    std::optional<text::Styles> styles_;
    std::map<std::string, json> docs_;  // every JSON file of the store, parsed
};

// Every JSON file is parsed once, before anything is read from any of them: a
// syntax error is one error at its line and column, and nothing that the broken
// file would have defined is then reported missing elsewhere.
bool Loader::parseAll() {
    for (const std::string& path : store_.paths()) {
        if (!endsWith(path, ".json")) continue;
        ErrorOr<json> doc = parseJsonDocument(store_.text(path), "content/" + path);
        if (doc.isError()) errors_.push_back(doc.error());
        else docs_.emplace(path, doc.release());
    }
    return errors_.empty();
}

// Hands out a copy of what parseAll stored under the path; nothing is parsed again. loadFile
// relies on the copy when it moves the answer key out of it, as docs_ stays whole.
std::optional<json> Loader::parseFile(const std::string& path) {
    auto it = docs_.find(path);
    if (it != docs_.end()) return it->second;
    fail(Place(path).error("not valid JSON"));
    return std::nullopt;
}

// The typefaces and the named run styles every text block is read with.
bool Loader::loadTextSetup() {
    const std::string manifest = "typefaces.json", sheet = "text/styles.json";
    ErrorOr<std::unique_ptr<text::Typefaces>> faces = text::Typefaces::load(store_);
    if (faces.isError()) return fail(faces.error().within(Place(manifest).origin()));
    lesson_->typefaces = faces.release();
    std::optional<json> styles = parseFile(sheet);
    if (!styles) return false;
    ErrorOr<text::Styles> parsed = text::Styles::parse(*styles);
    if (parsed.isError()) return fail(parsed.error().within(Place(sheet).origin()));
    styles_ = parsed.release();
    return true;
}

ErrorOr<std::unique_ptr<Lesson>> Loader::run() {
    // These two failures end the load at once: without every file, the typefaces and the styles,
    // the records could not be read or would give errors that only follow from the first.
    if (!parseAll() || !loadTextSetup()) return errors_;
    for (const std::string& path : store_.paths())
        if (endsWith(path, ".json") && path != "typefaces.json" && path != "text/styles.json" &&
            path != "text/glossary.json")
            loadFile(path);
    // Asked after all files are loaded, because the root class may stand in any of them.
    if (!lesson_->find("LessonRoot")) errors_.push_back(Error{"", "no class \"LessonRoot\": the lesson has no root"});
    checkAcrossRecords();
    if (!errors_.empty()) return errors_;
    return std::move(lesson_);
}

void Loader::loadFile(const std::string& path) {
    std::optional<json> doc = parseFile(path);
    if (!doc) return;
    std::optional<FileKind> kind = keep(readFileKind(*doc, path));
    if (kind == FileKind::AnswerKey) {
        // The later key still replaces the first, but the recorded error keeps this lesson from
        // being returned.
        if (!lesson_->answerKey.is_null()) fail(Place(path).error("a second answer key"));
        lesson_->answerKey = std::move(*doc);
        return;
    }
    // A file whose kind could not be read leaves here too, as an empty optional is unequal to
    // every kind. A timeline file is read where an include names it, not on its own.
    if (kind != FileKind::Classes) return;
    const json& classes = (*doc)["classes"];
    for (std::size_t i = 0; i < classes.size(); ++i) loadClass(classes[i], Place(path, JsonPointer("/classes") / i));
}

void Loader::loadClass(const json& j, const Place& at) {
    std::optional<ClassRecord> rec = keep(readClassRecord(j, at));
    // A class that fails here is left out of the lesson. One that only has bad elements is still
    // added below, so records that refer to it are not reported as well.
    if (!rec || !resolveClass(rec->desc, at)) return;
    ClassDesc& c = rec->desc;
    if (rec->timeline) loadElements(c, *rec->timeline, at / "timeline", Holder::Timeline, c.timeline, 0);
    for (Face f : {Face::Up, Face::Over, Face::Down})
        if (const json* face = rec->faces[int(f)])
            loadElements(c, *face, at / "faces" / faceName(f), Holder::Face, c.faces[int(f)], 0);
    // The key gets its own copy of the name, because c itself is moved into the map in the same
    // call.
    std::string name = c.name;
    lesson_->classes.emplace(std::move(name), std::move(c));
}

// The class's name is new, its typefaces known, its behaviour registered and its params those the behaviour reads.
bool Loader::resolveClass(ClassDesc& c, const Place& at) {
    // The first record of a name stays, in the order of the store's paths; the later one is
    // dropped with the error.
    if (const ClassDesc* other = lesson_->find(c.name))
        return fail((at / "class").error("duplicate class \"" + c.name + "\" (also in " + other->file + ")"));
    for (std::size_t i = 0; i < c.typefaces.size(); ++i)
        if (!lesson_->typefaces->byId(c.typefaces[i]))
            return fail((at / "typefaces" / i).error("unknown typeface \"" + c.typefaces[i] + "\""));
    // The behaviour's readParams is given an empty object, not null, when the record has no
    // params.
    if (c.params.is_null()) c.params = json::object();
    if (c.behaviour.empty()) return true;
    const BehaviourContract* kind = behaviours_.contract(c.behaviour);
    if (!kind) return fail((at / "behaviour").error("unknown behaviour \"" + c.behaviour + "\""));
    ReadParams params = kind->readParams(c.params);
    if (params.isError()) return fail(params.error().within((at / "params").text()));
    c.read = params.release();
    return true;
}

void Loader::loadElements(ClassDesc& c, const json& list, const Place& at, Holder where, std::vector<Element>& out,
                          int depth) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An include is replaced by the elements of its file at the same position, so `out` keeps
        // the stacking order of the list, bottom first.
        if (isInclude(list[i])) {
            loadIncluded(c, list[i], at / i, where, out, depth);
            continue;
        }
        std::optional<Element> e = keep(readElement(c, list[i], at / i, where, *styles_));
        if (!e) continue;
        if (list[i].contains("pageText")) {
            std::vector<Element> pages;
            expandPageText(c, *e, pages);
            // Each page is checked by itself, after its digits are written in, so that the glyphs
            // tested are those the page will show.
            for (Element& page : pages) checkReferences(page, at / i, true);
            for (Element& page : pages) out.push_back(std::move(page));
            continue;
        }
        checkReferences(*e, at / i);
        out.push_back(std::move(*e));
    }
}

void Loader::loadIncluded(ClassDesc& c, const json& entry, const Place& at, Holder where, std::vector<Element>& out,
                          int depth) {
    std::optional<std::string> path = keep(readInclude(entry, at));
    if (!path) return;
    if (depth >= kMaxIncludeDepth) return (void)fail((at / "include").error("includes nest too deep"));
    if (!store_.has(*path) || !endsWith(*path, ".json"))
        return (void)fail((at / "include").error("no such file \"" + *path + "\""));
    std::optional<json> doc = parseFile(*path);
    if (!doc) return;
    // `list` points into doc, which must therefore live until loadElements returns. The elements
    // still belong to c: their scenes and frame ranges are read against the including class, and
    // `where` carries the rules of a face along.
    if (std::optional<const json*> list = keep(readTimelineFile(*doc, *path)))
        loadElements(c, **list, Place(*path, JsonPointer("/timeline")), where, out, depth + 1);
}

// The files an element names exist, and its texts have glyphs in their typefaces.
void Loader::checkReferences(const Element& e, const Place& at, bool pageText) {
    if (e.kind == ElementKind::Art) {
        if (checks_ == ContentChecks::Records) {
            if (!store_.has(e.asset)) fail((at / "art").error("missing artwork \"" + e.asset + "\""));
            return;
        }
        // An artwork file that exists but is empty counts as missing here, while the Records check
        // above asks just for its presence.
        std::string_view svg = store_.text(e.asset);
        if (svg.empty()) fail((at / "art").error("missing artwork \"" + e.asset + "\""));
        else if (svg.find("<text") != std::string_view::npos)
            fail((at / "art").error("artwork \"" + e.asset +
                                                 "\" holds <text>: texts are drawn by the text engine"));
    }
    if (e.kind == ElementKind::Sound && !store_.has(e.asset))
        fail((at / "sound").error("missing sound \"" + e.asset + "\""));
    if (e.block && checks_ == ContentChecks::All) {
        ErrorOr<void> covered = text::checkCoverage(*e.block, *lesson_->typefaces);
        // The key completes the JSON pointer in the message. A page text has the kind ArtText as
        // well, so the kind alone cannot tell the two apart.
        const char* key = e.kind == ElementKind::Block ? "block" : "artText";
        if (pageText) key = "pageText";
        if (covered.isError()) fail(covered.error().within((at / key).text()));
    }
}

// A page text stands on every frame of its range as an artwork text of its
// own, "{page}" and "{pages}" in its runs written as the frame within the
// scene (or the clip) and the frame count.
void Loader::expandPageText(const ClassDesc& c, const Element& e, std::vector<Element>& out) {
    // The range lies within one scene, so the scene of its first frame serves for all. With a
    // scene that starts at frame 5 and is 3 long, offset is 4 and frame 6 reads as page 2 of 3.
    const SceneDesc* scene = c.sceneOfFrame(e.first);
    int offset = scene ? scene->first - 1 : 0, pages = scene ? scene->length : c.frames;
    for (int f = e.first; f <= e.last; ++f) {
        // Every frame writes into a fresh copy, since the block of e is shared and const and its
        // placeholders are needed again for the next frame.
        text::BlockDesc block = *e.block;
        for (text::Paragraph& p : block.paragraphs)
            for (text::Run& r : p.runs) {
                replaceAll(r.text, U"{pages}", arabicIndic(pages));
                replaceAll(r.text, U"{page}", arabicIndic(f - offset));
            }
        // The copy keeps the keyframes of e, so a page text with keys still moves from page to
        // page.
        Element page = e;
        page.first = page.last = f;
        page.block = std::make_shared<const text::BlockDesc>(std::move(block));
        out.push_back(std::move(page));
    }
}

void Loader::checkAcrossRecords() {
    const Lesson& lesson = *lesson_;
    // The result of each check is ignored on purpose: the next ones run anyway, so one load
    // reports the errors of all of them.
    keep(checkChildren(lesson, behaviours_));
    keep(checkBlockNames(lesson));
    keep(checkTypefaceLists(lesson));
    keep(checkNoSelfContainment(lesson));
    keep(checkDuplicateChildren(lesson));
    keep(checkBehaviourNeeds(lesson, behaviours_));
}

}  // namespace

ErrorOr<std::unique_ptr<Lesson>> loadLesson(const AssetStore& store, const BehaviourContracts& behaviours,
                                            ContentChecks checks) {
    ErrorOr<std::unique_ptr<Lesson>> lesson = Loader(store, behaviours, checks).run();
    // The lesson keeps a bare pointer to the caller's registry, which has to outlive it.
    if (!lesson.isError()) lesson.value()->behaviours = &behaviours;
    return lesson;
}

std::u32string arabicIndic(int n) {
    std::u32string out;
    // Shifts each decimal digit into the Arabic-Indic block, keeping their order: 12 gives U+0661
    // U+0662. n must not be negative, as a minus sign has no place in this mapping.
    for (char d : std::to_string(n)) out += char32_t(U'\u0660' + (d - '0'));
    return out;
}

void replaceAll(std::u32string& s, const std::u32string& from, const std::u32string& to) {
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, as an empty string is found at every position.
    for (size_t at = s.find(from); at != std::u32string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace lesson
