/*
 * Turns single JSON records into the model's types and checks their form. Each public function
 * makes a JsonReader for the record's place, reads through Fields, which name the keys allowed
 * there, and returns the value or the errors collected. Whatever needs the store, the typefaces or
 * other classes is left to the loader, so class records and timeline files hand back their element
 * lists unread, as pointers into the document. An element is read in a fixed order: its kind, its
 * frame range, the fields of its kind, then its placement, which counts from the range.
 */
#include "content/reader.h"

#include <cmath>

#include "text/parse.h"

namespace lesson {

using nlohmann::json;

namespace {

// ---- class records ----

void readTypefaceIds(const Fields& f, ClassDesc& c) {
    // The ids are optional, so `ids` may be null, which the loop condition covers. Whether a
    // typeface of that id exists is asked later, by Loader::resolveClass.
    const json* ids = f.array("typefaces", Need::Optional);
    for (std::size_t i = 0; ids && i < ids->size(); ++i) {
        if (!(*ids)[i].is_string()) {
            f.reader().fail(f.at("typefaces") / i, "a typeface id is a string");
            return;
        }
        c.typefaces.push_back((*ids)[i].get<std::string>());
    }
}

// Scenes are laid end to end from frame 1. Lengths 3 and 4 give scenes that start at frames 1 and
// 4, leave `next` at 8 and make c.frames 7.
void readScenes(const Fields& f, ClassDesc& c) {
    const json* scenes = f.array("scenes", Need::Optional);
    // Without scenes nothing else gives the clip's length, so "frames" is required here; beside
    // scenes it is optional.
    if (!scenes) {
        c.frames = f.integer("frames", Need::Required, 1).value_or(1);
        return;
    }
    if (scenes->empty()) f.fail("scenes", "scenes must be a non-empty array");
    int next = 1;
    for (std::size_t i = 0; i < scenes->size() && f.ok(); ++i) {
        Fields s(f.reader(), (*scenes)[i], f.at("scenes") / i, "a scene", {"name", "frames"});
        std::optional<std::string> name = s.string("name", Need::Required);
        std::optional<int> frames = s.integer("frames", Need::Required, 1);
        // Both optionals are dereferenced below, so a scene with a bad name or length ends the
        // reading here.
        if (!f.ok()) return;
        // Asked before the scene is added, so that it does not find itself. Names must be unique
        // because elements refer to their scene by name.
        if (c.scene(*name)) s.fail("name", "duplicate scene name");
        c.scenes.push_back({*name, next, *frames});
        next += *frames;
    }
    c.frames = next - 1;
    // A count given beside scenes is a cross-check: it must equal their sum and does not change
    // it.
    if (std::optional<int> frames = f.integer("frames", Need::Optional, 1); frames && *frames != c.frames)
        f.fail("frames", "does not equal the scenes' frames (" + std::to_string(c.frames) + ")");
}

void readClip(JsonReader& r, const json& j, const Place& at, ClassRecord& rec) {
    Fields f(r, j, at.ptr, "a clip record",
             {"class", "type", "behaviour", "params", "frames", "scenes", "typefaces", "timeline"});
    ClassDesc& c = rec.desc;
    c.behaviour = f.string("behaviour", Need::Optional).value_or("");
    if (const json* params = f.object("params", Need::Optional)) {
        if (c.behaviour.empty()) f.fail("params", "params are read by a behaviour: the record names none");
        c.params = *params;
    }
    readTypefaceIds(f, c);
    readScenes(f, c);
    // A pointer into j, so the document must outlive the record. The elements are left to the
    // loader, which can follow the includes among them.
    rec.timeline = f.array("timeline", Need::Optional);
}

void readButton(JsonReader& r, const json& j, const Place& at, ClassRecord& rec) {
    Fields f(r, j, at.ptr, "a button record", {"class", "type", "typefaces", "hit", "faces"});
    ClassDesc& c = rec.desc;
    readTypefaceIds(f, c);
    if (const json* hit = f.get("hit", Need::Required)) {
        // `ok` turns false at the first entry that is not a finite number and ends the loop, so
        // entries past the end of a short array are not touched. A width or height of zero is
        // accepted, a negative one is not.
        bool ok = hit->is_array() && hit->size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) {
            ok = (*hit)[i].is_number() && std::isfinite((*hit)[i].get<double>());
            if (ok) c.hit[i] = (*hit)[i].get<double>();
        }
        if (!ok || c.hit[2] < 0 || c.hit[3] < 0) f.fail("hit", "a button needs a hit area [x, y, w, h]");
    }
    // With one frame and no scenes, readFrames gives each face element the range 1-1.
    c.frames = 1;
    const json* faces = f.object("faces", Need::Required);
    if (!faces) return;
    Fields list(r, *faces, f.at("faces"), "faces", {"up", "over", "down"});
    // All three faces must be given. They are stored by the value of Face, which is how the loader
    // picks them up again.
    for (Face face : {Face::Up, Face::Over, Face::Down}) rec.faces[int(face)] = list.array(faceName(face), Need::Required);
}

// ---- elements ----

constexpr std::pair<const char*, ElementKind> kKinds[] = {{"art", ElementKind::Art},
                                                          {"child", ElementKind::Child},
                                                          {"block", ElementKind::Block},
                                                          {"artText", ElementKind::ArtText},
                                                          {"pageText", ElementKind::ArtText},
                                                          {"sound", ElementKind::Sound}};

// Gives each kind its own list of keys. A sound has neither "at" nor "keys", in step with
// readElement, which reads no placement for it.
Fields elementFields(JsonReader& r, const json& j, const JsonPointer& at, ElementKind kind) {
    switch (kind) {
    case ElementKind::Art: return Fields(r, j, at, "an art element", {"art", "name", "scene", "frames", "at", "keys"});
    case ElementKind::Child:
        return Fields(r, j, at, "a child element",
                      {"child", "class", "args", "offsets", "scene", "frames", "at", "keys"});
    case ElementKind::Block:
        return Fields(r, j, at, "a block element", {"block", "label", "scene", "frames", "at", "keys"});
    case ElementKind::ArtText:
        if (j.contains("pageText"))
            return Fields(r, j, at, "a pageText element",
                          {"pageText", "name", "faceShift", "scene", "frames", "at", "keys"});
        return Fields(r, j, at, "an artText element", {"artText", "name", "label", "scene", "frames", "at", "keys"});
    case ElementKind::Sound: return Fields(r, j, at, "a sound element", {"sound", "scene", "frames"});
    }
    return Fields(r, j, at, "an element", {});
}

// The element's frame range, within its scene on a holder with scenes. Returns
// the absolute frame of the scene's frame 0, which keyframes count from too.
int readFrames(const Fields& f, const ClassDesc& holder, Element& e) {
    // Example: in a scene that starts at frame 5 and is 3 long, offset is 4 and limit 3, so the
    // range [1, 2] becomes frames 5-6. On a holder without scenes offset stays 0 and the limit is
    // the clip's length.
    int offset = 0, limit = holder.frames;
    if (!holder.scenes.empty()) {
        std::optional<std::string> name = f.string("scene", Need::Required);
        const SceneDesc* s = name ? holder.scene(*name) : nullptr;
        if (name && !s) f.fail("scene", "unknown scene \"" + *name + "\"");
        // The error of a missing or unknown scene is already recorded, so the range left in e does
        // not matter.
        if (!s) return 0;
        offset = s->first - 1;
        limit = s->length;
    } else if (f.has("scene")) {
        f.fail("scene", "a scene is given, but " + holder.name + " has no scenes");
    }
    // An element without "frames" stands for the whole scene, or the whole clip.
    e.first = 1;
    e.last = limit;
    if (const json* range = f.get("frames", Need::Optional)) {
        if (!range->is_array() || range->size() != 2 || !(*range)[0].is_number_integer() ||
            !(*range)[1].is_number_integer())
            f.fail("frames", "expected [first, last]");
        else if ((*range)[0].get<long long>() < 1 || (*range)[1].get<long long>() > limit || (*range)[0] > (*range)[1])
            f.fail("frames", "frame range " + range->dump() + " outside the clip's frames 1-" + std::to_string(limit));
        else
            std::tie(e.first, e.last) = std::pair{(*range)[0].get<int>(), (*range)[1].get<int>()};
    }
    e.first += offset;
    e.last += offset;
    return offset;
}

void readKey(const Fields& k, Keyframe& key, int offset) {
    // Keys count frames like the element's range (within the scene on the root).
    key.frame = k.integer("frame", Need::Required, 1).value_or(1) + offset;
    // `key` arrives filled with the previous key's values, so a field is written only when this
    // key gives it.
    for (auto [field, slot] : {std::pair{"x", &key.x}, {"y", &key.y}, {"sx", &key.sx}, {"sy", &key.sy},
                               {"rotation", &key.rotation}, {"opacity", &key.opacity}})
        if (std::optional<double> v = k.number(field, Need::Optional)) *slot = *v;
    if (auto origin = k.pair("origin", Need::Optional, "[x, y]")) std::tie(key.ox, key.oy) = *origin;
    // Unlike the placement fields, the easing does not carry over: a key that leaves "ease" out is
    // linear even after one that eases out.
    key.easeOut = k.choice<bool>("ease", Need::Optional, {{"linear", false}, {"out", true}}).value_or(false);
}

void readKeys(const Fields& f, const json& keys, Element& e, int offset) {
    if (!keys.is_array() || keys.empty()) {
        f.fail("keys", "expected a list of keyframes");
        return;
    }
    // The first key carries over from the defaults: at 0, 0, at full size, unturned and opaque.
    Keyframe prev;
    // Stops at the first bad key, since each later key builds on the values of the one before.
    for (std::size_t i = 0; i < keys.size() && f.ok(); ++i) {
        Fields k(f.reader(), keys[i], f.at("keys") / i, "a keyframe",
                 {"frame", "x", "y", "sx", "sy", "rotation", "opacity", "origin", "ease"});
        Keyframe key = prev;  // fields a key leaves out carry over
        readKey(k, key, offset);
        if (!f.ok()) return;
        // Equal frames are refused too: Element::placementAt divides by the distance between
        // neighbouring keys. A key may lie outside the element's own range, which is not compared
        // here.
        if (!e.keys.empty() && key.frame <= e.keys.back().frame)
            return (void)k.fail("frame", "keyframes must be in increasing frame order");
        e.keys.push_back(key);
        prev = key;
    }
}

// However an element is placed, it ends up with keyframes, so placementAt needs no second case. A
// fixed "at" is a single key, which holds on every frame.
void readPlacement(const Fields& f, Element& e, int offset) {
    const json* at = f.get("at", Need::Optional);
    const json* keys = f.get("keys", Need::Optional);
    if (at && keys) f.fail("keys", "an element is placed by \"at\" or by \"keys\", not both");
    if (at) {
        std::optional<std::pair<double, double>> xy = f.pair("at", Need::Optional, "[x, y]");
        Keyframe k;
        k.frame = e.first;
        if (xy) std::tie(k.x, k.y) = *xy;
        e.keys.push_back(k);
    } else if (keys) {
        readKeys(f, *keys, e, offset);
    } else {
        // Neither form is given: one key with the default values puts the element at its holder's
        // origin.
        e.keys.push_back(Keyframe{e.first});
    }
}

void readChild(const Fields& f, Element& e) {
    e.name = f.string("child", Need::Required).value_or("");
    e.childClass = f.string("class", Need::Required).value_or("");
    const json* args = f.object("args", Need::Optional);
    // A child without args gets an empty object rather than null.
    e.args = args ? *args : json::object();
    const json* offsets = f.object("offsets", Need::Optional);
    if (!offsets) return;
    for (const auto& [name, value] : offsets->items()) {
        std::optional<std::pair<double, double>> d = Fields::asPair(value);
        // The pointer in the message names the offset that is wrong; reading stops there and the
        // ones after it are not looked at.
        if (!d) return (void)f.reader().fail(f.at("offsets") / name, "expected [dx, dy]");
        e.offsets[name] = *d;
    }
}

void readLabel(const Fields& f, Element& e) {
    const json* label = f.object("label", Need::Optional);
    if (!label) return;
    Fields l(f.reader(), *label, f.at("label"), "a label", {"target", "point", "from"}, "label");
    Label d;
    d.target = l.string("target", Need::Required).value_or("");
    if (!d.target.empty() && d.target[0] == '#') l.fail("target", "expected the id of an artwork element (without '#')");
    if (auto point = l.pair("point", Need::Required, "[x, y]")) std::tie(d.x, d.y) = *point;
    if (const json* from = l.get("from", Need::Optional)) {
        // Compared with sideName, so content is read with the same words that function gives out.
        for (LabelSide side : {LabelSide::Start, LabelSide::End, LabelSide::Top, LabelSide::Bottom})
            if (*from == sideName(side)) d.from = side;
        // Still Nearest means that no side matched. The word "nearest" is refused as well: the
        // nearest side is asked for by leaving "from" out.
        if (d.from == LabelSide::Nearest) l.fail("from", "expected \"start\", \"end\", \"top\" or \"bottom\"");
    }
    // A label with an error is not attached, so e.label is either complete or absent.
    if (l.ok()) e.label = d;
}

// {"button": NAME, "over": [dx, dy], "down": [dx, dy]}: the label of the
// holder's button NAME, moved by these on its over and down faces.
void readFaceShift(const Fields& f, Element& e) {
    const json* shift = f.object("faceShift", Need::Optional);
    if (!shift) return;
    Fields s(f.reader(), *shift, f.at("faceShift"), "a face shift", {"button", "over", "down"}, "faceShift");
    FaceShift d;
    d.button = s.string("button", Need::Required).value_or("");
    if (auto over = s.pair("over", Need::Required, "[dx, dy]")) std::tie(d.overX, d.overY) = *over;
    if (auto down = s.pair("down", Need::Required, "[dx, dy]")) std::tie(d.downX, d.downY) = *down;
    if (s.ok()) e.faceShift = d;
}

void readText(const Fields& f, Element& e, const text::Styles& styles) {
    // Art texts and page texts share the kind ArtText, so the key in the record decides between
    // them.
    const char* key = e.kind == ElementKind::Block ? "block" : f.has("pageText") ? "pageText" : "artText";
    const json* desc = f.get(key, Need::Required);
    if (!desc) return;
    ErrorOr<text::BlockDesc> b = text::parseBlock(*desc, styles);
    if (b.isError()) return (void)f.reader().fail(f.at(key), b.error());
    // The name is copied out before release() gives the block away on the next line.
    e.name = b.value().name;
    e.block = std::make_shared<const text::BlockDesc>(b.release());
    if (e.kind == ElementKind::Block) {
        // Artwork texts are not instances: only a block needs its name.
        if (e.name.empty()) f.reader().fail(f.at(key) / "name", "a text block needs its instance name");
    } else {
        // For an artwork or page text the element's own "name" replaces the one taken from the
        // block, even when it is left out and the name becomes empty.
        e.name = f.string("name", Need::Optional).value_or("");
    }
    // A label names a part of the holder's picture: a text block, or an artwork
    // text where the viewer's blocks leave no room for one more.
    if (key != std::string("pageText")) readLabel(f, e);
    else readFaceShift(f, e);
}

// Gives nothing both when no kind key is present and when there are two. An element with "artText"
// and "pageText" is refused as well, although both map to the same kind, because keys are counted
// and not kinds.
std::optional<ElementKind> kindOf(const json& j) {
    std::optional<ElementKind> kind;
    for (const auto& [key, k] : kKinds)
        if (j.contains(key)) {
            if (kind) return std::nullopt;
            kind = k;
        }
    return kind;
}

}  // namespace

ErrorOr<FileKind> readFileKind(const json& doc, const std::string& file) {
    Place at(file);
    if (!doc.is_object() || doc.size() != 1)
        return at.error("a content file is an object with one of \"classes\", \"timeline\", \"pages\" or \"viewers\"");
    JsonReader r(at.origin());
    Fields f(r, doc, at.ptr, "a content file", {"classes", "timeline", "pages", "viewers"});
    // The document has exactly one key, so at most one of these matches. It must hold an array to
    // count as a file of that kind.
    for (auto [key, kind] : {std::pair{"classes", FileKind::Classes}, {"timeline", FileKind::Timeline},
                             {"pages", FileKind::AnswerKey}, {"viewers", FileKind::ViewerTexts}})
        if (f.has(key) && f.array(key, Need::Required)) return kind;
    return r.status().releaseErrors();
}

ErrorOr<ClassRecord> readClassRecord(const json& j, const Place& at) {
    JsonReader r(at.origin());
    ClassRecord rec;
    ClassDesc& c = rec.desc;
    c.file = at.file;
    c.source = at.text();
    {
        // A first pass that allows the keys of clips and buttons together, just to learn the name
        // and the type. readClip or readButton then goes over the same record with its own,
        // narrower list.
        Fields any(r, j, at.ptr, "a class record",
                   {"class", "type", "behaviour", "params", "frames", "scenes", "typefaces", "timeline", "hit", "faces"});
        c.name = any.string("class", Need::Required).value_or("");
        const json* type = any.get("type", Need::Required);
        if (type && *type == "button") c.type = ClassType::Button;
        else if (type && *type != "clip") any.fail("type", "unknown type " + type->dump() + " (expected clip or button)");
    }
    // A bad or missing type leaves c.type at Clip, so r.ok() is asked first: such a record is read
    // neither as a clip nor as a button.
    if (r.ok() && c.type == ClassType::Clip) readClip(r, j, at, rec);
    else if (r.ok()) readButton(r, j, at, rec);
    return r.result(std::move(rec));
}

// Tells includes apart before the entry is read as an element, since "include" is not among the
// element kinds.
bool isInclude(const json& entry) { return entry.is_object() && entry.contains("include"); }

ErrorOr<std::string> readInclude(const json& entry, const Place& at) {
    JsonReader r(at.origin());
    Fields f(r, entry, at.ptr, "an include entry", {"include"});
    std::string path = f.string("include", Need::Required).value_or("");
    return r.result(std::move(path));
}

// The list returned points into `doc`, so the caller keeps the document alive while it uses the
// list.
ErrorOr<const json*> readTimelineFile(const json& doc, const std::string& file) {
    Place at(file);
    JsonReader r(at.origin());
    Fields f(r, doc, at.ptr, "an included file", {"timeline"});
    const json* list = f.array("timeline", Need::Required);
    return r.result(list);
}

ErrorOr<Element> readElement(const ClassDesc& holder, const json& j, const Place& at, Holder where,
                             const text::Styles& styles) {
    if (!j.is_object()) return at.error("an element is an object");
    std::optional<ElementKind> kind = kindOf(j);
    if (!kind) return at.error("an element has exactly one of art, child, block, artText, pageText, sound");
    // Asked ahead of the key lists in elementFields, so that the message says which elements may
    // carry a label. A page text may not, though its kind is ArtText.
    if ((*kind != ElementKind::Block && *kind != ElementKind::ArtText) || j.contains("pageText")) {
        if (j.contains("label")) return (at / "label").error("only a text block or an artwork text carries a label");
    }
    // "scene" need not be listed: a button has no scenes, so readFrames refuses it.
    if (where == Holder::Face &&
        (j.contains("child") || j.contains("sound") || j.contains("pageText") || j.contains("frames") ||
         j.contains("label")))
        return at.error("a button face holds art and text only, without frames or labels");
    JsonReader r(at.origin());
    Fields f = elementFields(r, j, at.ptr, *kind);
    Element e;
    e.kind = *kind;
    e.source = at.text();
    // Must come before the switch below and readPlacement: an "at" is keyed at e.first, and the
    // frames of "keys" are shifted by offset.
    int offset = readFrames(f, holder, e);
    switch (e.kind) {
    case ElementKind::Art:
        e.asset = f.string("art", Need::Required).value_or("");
        e.name = f.string("name", Need::Optional).value_or("");
        break;
    case ElementKind::Sound: e.asset = f.string("sound", Need::Required).value_or(""); break;
    case ElementKind::Child: readChild(f, e); break;
    case ElementKind::Block:
    case ElementKind::ArtText: readText(f, e, styles); break;
    }
    // A sound has no place on the stage, so its list of keys stays empty.
    if (e.kind != ElementKind::Sound) readPlacement(f, e, offset);
    return r.result(std::move(e));
}

}  // namespace lesson
