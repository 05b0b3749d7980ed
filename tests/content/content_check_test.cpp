// The content checker turns bad descriptions away with the file, the record and
// the field, so the running lesson never meets them: one case per kind of
// mistake, each a small fixture added to (or one change made in) the real content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "base/assets.h"
#include "base/json_reader.h"
#include "content/loader.h"
#include "shell/behaviours.h"

namespace lesson {
namespace {

// The real content with one file added or replaced.
MemoryAssetStore contentWith(const std::string& path, const std::string& text) {
    // The real files go in first and the fixture's file last. Where `path` names a real file, such
    // as typefaces.json, the later add is the one that must stand, so the two steps cannot change
    // places.
    MemoryAssetStore store;
    const AssetStore& real = embeddedAssets();
    // A fixture loads as part of the whole lesson, not alone. That lets a small bad file name real
    // classes, artwork and sounds, such as ExitB_5, and lets a test on one replaced file reach the
    // checks that tie files together.
    for (const std::string& p : real.paths()) {
        Bytes b = real.find(p);
        // The bytes are copied into a vector of their own, so the store can be changed while the
        // embedded content stays as it is for the next case.
        store.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    store.add(path, text);
    return store;
}

// Loads the store and joins the text of its errors, one to a line. An empty string means the
// lesson loaded, so tests of good content compare the result with "" and tests of bad content
// search it for a message.
std::string errorsFor(const MemoryAssetStore& store) {
    auto lesson = loadLesson(store, lessonBehaviours());
    std::string all;
    // The error list is read only when there is an error; a lesson that loads leaves `all` empty.
    if (lesson.isError())
        for (const Error& e : lesson.errors()) all += e.text() + "\n";
    return all;
}

// A real content file with its first `from` replaced by `to`.
std::string edited(const std::string& path, const std::string& from, const std::string& to) {
    // The asset's text is copied into a string because the replacement below changes it in place.
    std::string text(embeddedAssets().text(path));
    std::size_t at = text.find(from);
    if (at == std::string::npos) return "(the fixture's text \"" + from + "\" is not in " + path + ")";
    // Only the first match is replaced. A case whose expected message holds an index, such as
    // /typefaces/0, therefore depends on which record the first match lies in.
    return text.replace(at, from.size(), to);
}

// A class file holding one class record.
std::string record(const std::string& body) { return R"({"classes": [)" + body + "]}"; }

// A clip of `frames` frames whose timeline is `elements`.
std::string clip(const std::string& elements, int frames = 2, const std::string& extra = "") {
    // The arguments are spliced in as raw JSON. `extra` lands straight after the frame count and
    // must start with its own comma: with 2 frames and `, "typefaces": ["Font_5"]` the record
    // reads `"frames": 2, "typefaces": ["Font_5"], "timeline": [...]`. The first element is then
    // found at /classes/0/timeline/0, the place most expected messages name.
    return record(R"({"class": "Bad_1", "type": "clip", "frames": )" + std::to_string(frames) + extra +
                  R"(, "timeline": [)" + elements + "]}");
}

// A valid text block that the fixtures change in one spot. label() finds its parts by exact text,
// spaces included, so a new layout of this string must be carried over to those calls. It must
// also stand above the tables, which build their texts from it while the globals are being
// initialized in file order.
const std::string kLabel = R"({"name": "__idX_", "box": [40, 30], "kind": "point", "lineBreak": "explicit",
  "paragraphs": [{"runs": [{"style": "imprintMain", "text": "نص"}]}]})";

// The default typeface list is the one the run in kLabel uses. The list has to match the runs, so
// a case that is about something else keeps the default, and TypefaceListNotMatchingTheRuns passes
// Font_6 to break the match.
std::string withBlock(const std::string& block, const std::string& typefaces = R"(["Font_5"])") {
    // `block` is pasted in without a closing brace of its own, so a caller can append more keys
    // after the block's object. In `kLabel + , "label": {...}` the label becomes a key of the
    // element, beside "block" and not inside it.
    return clip(R"({"block": )" + block + R"(, "at": [0, 0]})", 2, R"(, "typefaces": )" + typefaces);
}

// `from` must occur in kLabel exactly. There is no check as in edited(): a search that finds
// nothing gives npos, and replace then throws std::out_of_range, which for a table entry happens
// before a single test has run.
std::string label(const std::string& from, const std::string& to) {
    std::string s = kLabel;
    return s.replace(s.find(from), from.size(), to);
}

// `faces` is the whole value of the field, so a case can pass a list where an object belongs
// (FacesIsAList). `extra` goes in before the faces and needs a leading comma, like the one in
// clip().
std::string button(const std::string& faces, const std::string& extra = "") {
    return record(R"({"class": "Bad_1", "type": "button", "hit": [0, 0, 10, 10], "typefaces": ["Font_5"])" + extra +
                  R"(, "faces": )" + faces + "}");
}

// A picture viewer of one page with `params` (and the size of its place) and its two arrows.
std::string viewer(std::string params, const std::string& arrows = "", int frames = 1) {
    // The size is put in right after the opening brace and ends with a comma, so `params` must be
    // an object with at least one key: {"pages": 1} becomes {"size": [200, 100], "pages": 1}.
    // ViewerSizeIsANumber gives a size again, later in the object, and its expected message rests
    // on that second value being the one kept.
    params.insert(1, R"("size": [200, 100], )");
    // The behaviour looks its arrows up by the names P_Pic and N_Pic and wants buttons. The
    // default pair meets both demands, so only a case that passes `arrows` can fail on them.
    std::string children = arrows.empty() ? R"({"child": "P_Pic", "class": "PrevB_11", "at": [0, 0]},
        {"child": "N_Pic", "class": "NextB_10", "at": [50, 0]})"
                                          : arrows;
    // With one frame by default, {"pages": 1} fits and {"pages": 2} asks for a frame the clip does
    // not have, which is what ViewerWithMorePagesThanFrames relies on.
    return record(R"({"class": "Bad_1", "type": "clip", "behaviour": "PictureViewer", "params": )" + params +
                  R"(, "frames": )" + std::to_string(frames) + R"(, "timeline": [)" + children + "]}");
}

// An answer widget of `frames` frames with the given children.
std::string widget(int frames, const std::string& children) {
    // The wait frame is fixed at 2, a value the checker accepts, so what a case gets wrong is the
    // frame count or the children. The three answer buttons must then stand on frame 2.
    return record(R"({"class": "Bad_1", "type": "clip", "behaviour": "AnswerWidget", "params": {"waitFrame": 2},
        "frames": )" + std::to_string(frames) + R"(, "timeline": [)" + children + "]}");
}

// A complete set of answer buttons under the names the behaviour asks for. A case about the frame
// count uses it so that missing buttons do not add errors of their own.
const std::string kAnswerButtons = R"({"child": "MQ_True", "class": "AnswerRowB_14", "at": [0, 0]},
    {"child": "MQ_A", "class": "AnswerRowB_14", "at": [0, 60]},
    {"child": "MQ_B", "class": "AnswerRowB_14", "at": [0, 120]})";

// One row of the tables below. The path is relative to the content folder, while messages print it
// with "content/" in front. `expected` is matched anywhere in the output, so a row may leave that
// prefix out, or leave out the place altogether where the wording alone tells the case apart.
struct BadContent {
    const char* fault;     // the case's name
    std::string path;      // the content file added or replaced
    std::string text;      // its text
    const char* expected;  // a part of the error line
};

// googletest prints a parameter through this operator, so a failing case shows its name and not a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const BadContent& c) { return os << c.fault; }

// One suite serves the six tables: each is instantiated on its own below, and the table's prefix
// tells in the test's name which kind of mistake failed.
class ContentCheckRejects : public ::testing::TestWithParam<BadContent> {};

// Only the expected message has to be among the errors. One mistake can bring others with it, as
// when a renamed child is missed by more than one check, and those extra lines do not fail the
// case. The syntax tests further down are the strict ones, with exactly one error allowed.
TEST_P(ContentCheckRejects, NamingFileRecordAndField) {
    const BadContent& c = GetParam();
    std::string errors = errorsFor(contentWith(c.path, c.text));
    EXPECT_NE(errors.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot: " << errors;
}

// Fixtures that add a file share this path, so their messages differ only after the "#". The other
// cases give the path of a real file, which their text replaces.
const std::string kBad = "bad/f.json";

// In these rows the place in the message ends with the unwanted key itself. Some keys are
// misspelled (timline); others are correct words in the wrong record, such as "hit" on a clip or
// "frames" on a button, so the set of known keys has to depend on the type of the record and not
// be one list for the whole format.
const BadContent kUnknownKeys[] = {
    {"UnknownKeyInClassRecord", kBad, record(R"({"class": "Bad_1", "type": "clip", "behavior": "PlayOnce", "frames": 1})"),
     "bad/f.json#/classes/0/behavior: unknown field \"behavior\""},
    {"UnknownKeyInClipRecord", kBad, record(R"({"class": "Bad_1", "type": "clip", "frames": 1, "timline": []})"),
     "bad/f.json#/classes/0/timline: unknown field \"timline\""},
    {"ButtonKeyOnAClip", kBad, record(R"({"class": "Bad_1", "type": "clip", "frames": 1, "hit": [0, 0, 1, 1]})"),
     "bad/f.json#/classes/0/hit: unknown field \"hit\""},
    {"UnknownKeyInButtonRecord", kBad, button(R"({"up": [], "over": [], "down": []})", R"(, "frames": 1)"),
     "bad/f.json#/classes/0/frames: unknown field \"frames\""},
    {"UnknownKeyInScene", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "scenes": [{"name": "a", "frames": 1, "lenght": 2}]})"),
     "bad/f.json#/classes/0/scenes/0/lenght: unknown field \"lenght\""},
    {"UnknownKeyInElement", kBad, clip(R"({"art": "shell/art/menu-back.svg", "framez": [1, 2]})"),
     "bad/f.json#/classes/0/timeline/0/framez: unknown field \"framez\""},
    {"UnknownKeyInPageText", kBad, clip(R"({"pageText": )" + kLabel + R"(, "wrap": true})"),
     "bad/f.json#/classes/0/timeline/0/wrap: unknown field \"wrap\""},
    {"LabelOnAPageText", kBad, clip(R"({"pageText": )" + kLabel + R"(, "label": {}})"),
     "bad/f.json#/classes/0/timeline/0/label: only a text block or an artwork text carries a label"},
    {"ChildKeyOnArtElement", kBad, clip(R"({"art": "shell/art/menu-back.svg", "class": "ExitB_5"})"),
     "bad/f.json#/classes/0/timeline/0/class: unknown field \"class\""},
    {"UnknownKeyInSoundElement", kBad, clip(R"({"sound": "exercises/sounds/right.ogg", "at": [0, 0]})"),
     "bad/f.json#/classes/0/timeline/0/at: unknown field \"at\""},
    {"UnknownKeyInKeyframe", kBad,
     clip(R"({"art": "shell/art/menu-back.svg", "keys": [{"frame": 1, "opactiy": 0.5}]})"),
     "bad/f.json#/classes/0/timeline/0/keys/0/opactiy: unknown field \"opactiy\""},
    {"UnknownFace", kBad, button(R"({"up": [], "over": [], "down": [], "hover": []})"),
     "bad/f.json#/classes/0/faces/hover: unknown field \"hover\""},
    {"UnknownKeyInLabel", kBad,
     withBlock(kLabel + R"(, "label": {"target": "a", "point": [1, 2], "side": "top"})"),
     "bad/f.json#/classes/0/timeline/0/label/side: unknown label field \"side\""},
    {"UnknownKeyInParams", kBad, viewer(R"({"pages": 1, "paged": 2})"),
     "bad/f.json#/classes/0/params/paged: unknown field \"paged\""},
    {"UnknownKeyInArgs", kBad, clip(R"({"child": "w", "class": "ASS_12", "args": {"row": 1}})", 1),
     "bad/f.json#/classes/0/timeline/0/args/row: unknown field \"row\""},
    {"ArgsForAClassWithoutBehaviour", kBad, clip(R"({"child": "x", "class": "ExitB_5", "args": {"rows": 1}})"),
     "bad/f.json#/classes/0/timeline/0/args/rows: unknown field \"rows\""},
    {"ParamsWithoutBehaviour", kBad, record(R"({"class": "Bad_1", "type": "clip", "frames": 1, "params": {}})"),
     "bad/f.json#/classes/0/params: params are read by a behaviour"},
    {"UnknownKeyInIncludeEntry", kBad, clip(R"({"include": "summary/pages.json", "frames": [1, 1]})"),
     "bad/f.json#/classes/0/timeline/0/frames: unknown field \"frames\""},
    {"UnknownTopLevelKey", kBad, R"({"clases": []})", "bad/f.json#/clases: unknown field \"clases\""},
    {"UnknownKeyInTypefaceManifest", "typefaces.json",
     edited("typefaces.json", R"("id": "Font_5",)", R"("id": "Font_5", "style": "bold",)"),
     "content/typefaces.json#/typefaces/0/style: unknown field \"style\""},
    {"SceneOnAClipWithoutScenes", kBad, clip(R"({"art": "shell/art/menu-back.svg", "scene": "main"})"),
     "bad/f.json#/classes/0/timeline/0/scene: a scene is given, but Bad_1 has no scenes"},
};

// A missing key has no place of its own, so the message points at the object that lacks it.
// MissingWaitFrame shows how far this goes: the record has no "params" at all, yet the error
// stands at /classes/0/params, as if an empty object had been given. MissingAnswerRow shows that
// rows, once given, must name all three buttons.
const BadContent kMissingKeys[] = {
    {"MissingType", kBad, record(R"({"class": "Bad_1", "frames": 1})"), "bad/f.json#/classes/0: missing field \"type\""},
    {"MissingClassName", kBad, record(R"({"type": "clip", "frames": 1})"),
     "bad/f.json#/classes/0: missing field \"class\""},
    {"MissingFrameCount", kBad, record(R"({"class": "Bad_1", "type": "clip"})"),
     "bad/f.json#/classes/0: missing field \"frames\""},
    {"MissingHitArea", kBad, record(R"({"class": "Bad_1", "type": "button", "faces": {"up": [], "over": [], "down": []}})"),
     "bad/f.json#/classes/0: missing field \"hit\""},
    {"MissingFace", kBad, button(R"({"up": [], "over": []})"), "bad/f.json#/classes/0/faces: missing field \"down\""},
    {"MissingKeyframeFrame", kBad, clip(R"({"art": "shell/art/menu-back.svg", "keys": [{"x": 1}]})"),
     "bad/f.json#/classes/0/timeline/0/keys/0: missing field \"frame\""},
    {"MissingChildClass", kBad, clip(R"({"child": "a"})"), "bad/f.json#/classes/0/timeline/0: missing field \"class\""},
    {"MissingScene", kBad, record(R"({"class": "Bad_1", "type": "clip", "scenes": [{"name": "a", "frames": 1}],
        "timeline": [{"art": "shell/art/menu-back.svg"}]})"),
     "bad/f.json#/classes/0/timeline/0: missing field \"scene\""},
    {"MissingLabelPoint", kBad, withBlock(kLabel + R"(, "label": {"target": "a"})"),
     "bad/f.json#/classes/0/timeline/0/label: missing field \"point\""},
    {"MissingViewerPages", kBad, viewer(R"({"form": "singlePage"})"),
     "bad/f.json#/classes/0/params: missing field \"pages\""},
    {"MissingWaitFrame", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "behaviour": "AnswerWidget", "frames": 20})"),
     "bad/f.json#/classes/0/params: missing field \"waitFrame\""},
    {"MissingAnswerRow", kBad, clip(R"({"child": "w", "class": "ASS_12", "args": {"rows": {"MQ_True": 1, "MQ_A": 3}}})", 1),
     "bad/f.json#/classes/0/timeline/0/args/rows: missing field \"MQ_B\""},
};

// Values of the wrong type, and some of the right type that are out of range. The waitFrame cases
// give "2", 0 and 5 and expect the same wording. The typeface cases point at /typefaces/4 since
// the first match for their text lies in the fifth entry; a typeface put in ahead of it shifts
// those indexes, and the expected messages have to follow.
const BadContent kWrongTypes[] = {
    {"TypeIsANumber", kBad, record(R"({"class": "Bad_1", "type": 5, "frames": 1})"),
     "bad/f.json#/classes/0/type: unknown type 5 (expected clip or button)"},
    {"ClassNameIsANumber", kBad, record(R"({"class": 7, "type": "clip", "frames": 1})"),
     "bad/f.json#/classes/0/class: class must be a non-empty string"},
    {"BehaviourIsANumber", kBad, record(R"({"class": "Bad_1", "type": "clip", "behaviour": 3, "frames": 1})"),
     "bad/f.json#/classes/0/behaviour: behaviour must be a non-empty string"},
    {"FrameCountIsAString", kBad, record(R"({"class": "Bad_1", "type": "clip", "frames": "2"})"),
     "bad/f.json#/classes/0/frames: frames must be a whole number of at least 1"},
    {"TimelineIsAnObject", kBad, record(R"({"class": "Bad_1", "type": "clip", "frames": 1, "timeline": {}})"),
     "bad/f.json#/classes/0/timeline: timeline must be an array"},
    {"TypefacesIsAString", kBad, record(R"({"class": "Bad_1", "type": "clip", "frames": 1, "typefaces": "Font_5"})"),
     "bad/f.json#/classes/0/typefaces: typefaces must be an array"},
    {"FacesIsAList", kBad, button("[]"), "bad/f.json#/classes/0/faces: faces must be an object"},
    {"EaseIsANumber", kBad,
     clip(R"({"art": "shell/art/menu-back.svg", "keys": [{"frame": 1}, {"frame": 2, "ease": 1}]})"),
     "bad/f.json#/classes/0/timeline/0/keys/1/ease: ease must be one of \"linear\", \"out\""},
    {"KeyframeFieldIsAString", kBad, clip(R"({"art": "shell/art/menu-back.svg", "keys": [{"frame": 1, "x": "10"}]})"),
     "bad/f.json#/classes/0/timeline/0/keys/0/x: x must be a number"},
    {"KeysIsAnObject", kBad, clip(R"({"art": "shell/art/menu-back.svg", "keys": {"frame": 1}})"),
     "bad/f.json#/classes/0/timeline/0/keys: expected a list of keyframes"},
    {"PositionIsAString", kBad, clip(R"({"art": "shell/art/menu-back.svg", "at": "0,0"})"),
     "bad/f.json#/classes/0/timeline/0/at: expected [x, y]"},
    {"ArtPathIsANumber", kBad, clip(R"({"art": 3})"), "bad/f.json#/classes/0/timeline/0/art: art must be a non-empty string"},
    {"ChildNameIsANumber", kBad, clip(R"({"child": 3, "class": "ExitB_5"})"),
     "bad/f.json#/classes/0/timeline/0/child: child must be a non-empty string"},
    {"ArgsIsANumber", kBad, clip(R"({"child": "x", "class": "ExitB_5", "args": 5})"),
     "bad/f.json#/classes/0/timeline/0/args: args must be an object"},
    {"OffsetIsANumber", kBad, clip(R"({"child": "w", "class": "ASS_12", "offsets": {"MQ_A": 4}})", 1),
     "bad/f.json#/classes/0/timeline/0/offsets/MQ_A: expected [dx, dy]"},
    {"LabelTargetIsANumber", kBad, withBlock(kLabel + R"(, "label": {"target": 5, "point": [1, 2]})"),
     "bad/f.json#/classes/0/timeline/0/label/target: target must be a non-empty string"},
    {"LabelSideUnknown", kBad, withBlock(kLabel + R"(, "label": {"target": "a", "point": [1, 2], "from": "left"})"),
     "bad/f.json#/classes/0/timeline/0/label/from: expected \"start\", \"end\", \"top\" or \"bottom\""},
    {"ViewerSizeIsANumber", kBad, viewer(R"({"pages": 1, "size": 100})"),
     "bad/f.json#/classes/0/params/size: size must be the viewer's place [width, height]"},
    {"FaceShiftOfNoButton", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "frames": 1, "typefaces": ["Font_7"], "timeline": [
        {"name": "l", "faceShift": {"button": "ReviewB", "over": [0, -1], "down": [0, 2]},
         "pageText": {"name": "l", "box": [216, 30], "kind": "paragraph", "lineBreak": "toFit",
           "verticalAlign": "middle", "columnCount": "1",
           "paragraphs": [{"align": "center", "runs": [{"style": "buttonLabel", "text": "صفحة {page}"}]}]}}]})"),
     "bad/f.json#/classes/0/timeline/0/faceShift/button: no button \"ReviewB\" of the clip on frame 1"},
    {"ViewerPlaceOfNoHeight", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "behaviour": "PictureViewer", "params": {"pages": 1, "size": [200, 0]},
        "frames": 1})"),
     "bad/f.json#/classes/0/params/size: size must be the viewer's place [width, height]"},
    {"ViewerPlaceOfNoWidth", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "behaviour": "PictureViewer", "params": {"pages": 1, "size": [0, 100]},
        "frames": 1})"),
     "bad/f.json#/classes/0/params/size: size must be the viewer's place [width, height]"},
    {"ParamsIsANumber", kBad, record(R"({"class": "Bad_1", "type": "clip", "behaviour": "PictureViewer", "params": 2,
        "frames": 1})"),
     "bad/f.json#/classes/0/params: params must be an object"},
    {"ViewerFormIsANumber", kBad, viewer(R"({"pages": 1, "form": 2})"),
     "bad/f.json#/classes/0/params/form: form must be one of \"twoEnded\", \"singlePage\""},
    {"ViewerPagesIsAString", kBad, viewer(R"({"pages": "1"})"),
     "bad/f.json#/classes/0/params/pages: pages must be a whole number of at least 1"},
    {"WaitFrameIsAString", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "behaviour": "AnswerWidget", "params": {"waitFrame": "2"}, "frames": 20})"),
     "bad/f.json#/classes/0/params/waitFrame: waitFrame must be a frame before the correct-answer segment"},
    // The wait holds before the right answer's animation starts (frame 5), never on it.
    {"WaitFrameOnTheCorrectAnswerSegment", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "behaviour": "AnswerWidget", "params": {"waitFrame": 5}, "frames": 20})"),
     "bad/f.json#/classes/0/params/waitFrame: waitFrame must be a frame before the correct-answer segment (1 to 4)"},
    {"WaitFrameOfZero", kBad,
     record(R"({"class": "Bad_1", "type": "clip", "behaviour": "AnswerWidget", "params": {"waitFrame": 0}, "frames": 20})"),
     "bad/f.json#/classes/0/params/waitFrame: waitFrame must be a frame before the correct-answer segment (1 to 4)"},
    {"AnswerRowIsNotAChoiceRow", kBad,
     clip(R"({"child": "w", "class": "ASS_12", "args": {"rows": {"MQ_True": 2, "MQ_A": 3, "MQ_B": 5}}})", 1),
     "bad/f.json#/classes/0/timeline/0/args/rows/MQ_True: rows/MQ_True must be a choice row: 1, 3 or 5"},
    {"TypefaceIdIsANumber", "typefaces.json", edited("typefaces.json", R"("id": "Font_5")", R"("id": 5)"),
     "content/typefaces.json#/typefaces/0/id: id must be a non-empty string"},
    {"TypefaceSizeAdjustOfZero", "typefaces.json", edited("typefaces.json", R"("sizeAdjust": 0.85)", R"("sizeAdjust": 0)"),
     "content/typefaces.json#/typefaces/4/sizeAdjust: sizeAdjust must be above 0 and at most 2"},
    {"TypefaceFeatureIsANumber", "typefaces.json", edited("typefaces.json", R"("features": ["ss01"])", R"("features": [1])"),
     "content/typefaces.json#/typefaces/4/features: features must be OpenType feature names such as \"ss01\""},
    {"IncludePathIsANumber", kBad, clip(R"({"include": 3})"),
     "bad/f.json#/classes/0/timeline/0/include: include must be a non-empty string"},
};

// The error belongs to the file that holds the mistake. A path that leads nowhere is reported at
// the include entry in bad/f.json, but a class list or a missing artwork inside the included file
// is reported under that file's own name. A file that includes itself is stopped by a limit on
// nesting, hence the wording "nest too deep".
const BadContent kBadIncludes[] = {
    {"IncludeOfAMissingFile", kBad, clip(R"({"include": "bad/none.json"})"),
     "bad/f.json#/classes/0/timeline/0/include: no such file \"bad/none.json\""},
    {"IncludeOfAClassFile", kBad, clip(R"({"include": "shell/buttons.json"})"),
     "content/shell/buttons.json#/classes: unknown field \"classes\""},
    {"IncludeOfItself", "summary/pages.json", R"({"timeline": [{"include": "summary/pages.json"}]})",
     "content/summary/pages.json#/timeline/0/include: includes nest too deep"},
    {"BadElementInIncludedFile", "summary/pages.json", R"({"timeline": [{"art": "summary/art/none.svg"}]})",
     "content/summary/pages.json#/timeline/0/art: missing artwork \"summary/art/none.svg\""},
};

// A behaviour finds its children, scenes and frames by name and number, so a rename in the content
// breaks it. The messages name the first frame where the need is not met: with the "Options" of
// frames [3, 3] renamed, the need covers 1-28 and the message adds "not on frame 3". A right name
// is not enough either, since ViewerArrowIsAClip has P_Pic as a clip where a button is needed.
const BadContent kBrokenSeams[] = {
    {"RenamedExercisesButton", "shell/root.json", edited("shell/root.json", R"("child": "sce2")", R"("child": "sce3")"),
     "content/shell/root.json#/classes/0: behaviour LessonRoot needs a button child \"sce2\" on frame 1 of scene \"main\""},
    {"RenamedScene", "shell/root.json",
     edited("shell/root.json", R"({"name": "summary", "frames": 1})", R"({"name": "summery", "frames": 1})"),
     "content/shell/root.json#/classes/0: behaviour LessonRoot needs a scene \"summary\""},
    {"AnswerWidgetMissingOnAPage", "exercises/scene-q1.json",
     edited("exercises/scene-q1.json", R"("frames": [3, 3], "child": "Options")", R"("frames": [3, 3], "child": "Option")"),
     "behaviour LessonRoot needs a clip child \"Options\" on frames 1-28 of scene \"q1\" (not on frame 3)"},
    {"SummaryMainMenuButtonRenamed", "shell/root.json",
     edited("shell/root.json", R"({"child": "MainB", "class": "MainB_9", "at": [132, 710]},
      {"child": "P")", R"({"child": "Main", "class": "MainB_9", "at": [132, 710]},
      {"child": "P")"),
     "behaviour SummaryScreen needs a button child \"MainB\" on frame 1"},
    {"ViewerArrowRenamed", kBad,
     viewer(R"({"pages": 1})", R"({"child": "P_Pic", "class": "PrevB_11"}, {"child": "NPic", "class": "NextB_10"})"),
     "bad/f.json#/classes/0: behaviour PictureViewer needs a button child \"N_Pic\" on frame 1"},
    {"ViewerArrowIsAClip", kBad,
     viewer(R"({"pages": 1})", R"({"child": "P_Pic", "class": "MainTitle_8"}, {"child": "N_Pic", "class": "NextB_10"})"),
     "behaviour PictureViewer needs a button child \"P_Pic\" on frame 1"},
    {"ViewerWithMorePagesThanFrames", kBad, viewer(R"({"pages": 2})"),
     "behaviour PictureViewer needs frames 1-2 (its pages) but the clip has 1 frames"},
    {"AnswerWidgetMissingItsLastFrames", kBad, widget(18, kAnswerButtons),
     "behaviour AnswerWidget needs frames 15-20 (the second wrong answer's segment) but the clip has 18 frames"},
    {"AnswerButtonMissingOnTheWaitFrame", kBad,
     widget(20, R"({"child": "MQ_True", "class": "AnswerRowB_14", "frames": [3, 20]},
        {"child": "MQ_A", "class": "AnswerRowB_14"}, {"child": "MQ_B", "class": "AnswerRowB_14"})"),
     "behaviour AnswerWidget needs a button child \"MQ_True\" on frame 2"},
    {"OffsetNamingNoElement", kBad, clip(R"({"child": "w", "class": "ASS_12", "offsets": {"MQ_Z": [0, 1]}})", 1),
     "bad/f.json#/classes/0/timeline/0/offsets/MQ_Z: class ASS_12 has no element named \"MQ_Z\""},
};

// The checks that were there before the reader: references, frames, names, typefaces.
const BadContent kBadReferences[] = {
    {"TypefaceFallbackNotListed", "typefaces.json",
     edited("typefaces.json", R"("fallback": "FreeSerifBold")", R"("fallback": "FreeSansBold")"),
     "content/typefaces.json#/typefaces/0/fallback: fallback FreeSansBold is not a listed typeface without a family"},
    {"TypefaceWithoutFamilyThatIsNoFallback", "typefaces.json",
     edited("typefaces.json", R"("fallback": "FreeSerif",)", ""),
     "content/typefaces.json#/typefaces/6/id: typeface FreeSerif has no family and is no typeface's fallback"},
    {"UnknownChildClass", kBad, clip(R"({"child": "a", "class": "NoSuchClass_99"})"),
     "bad/f.json#/classes/0/timeline/0/class: unknown class \"NoSuchClass_99\""},
    {"FrameRangeOutsideTheClip", kBad, clip(R"({"art": "shell/art/menu-back.svg", "frames": [1, 3]})"),
     "bad/f.json#/classes/0/timeline/0/frames: frame range [1,3] outside the clip's frames 1-2"},
    {"MissingArtwork", kBad, clip(R"({"art": "shell/art/no-such.svg"})"),
     "bad/f.json#/classes/0/timeline/0/art: missing artwork \"shell/art/no-such.svg\""},
    {"MissingSound", kBad, clip(R"({"sound": "exercises/sounds/none.ogg"})"),
     "bad/f.json#/classes/0/timeline/0/sound: missing sound \"exercises/sounds/none.ogg\""},
    {"DuplicateChildName", kBad,
     clip(R"({"child": "a", "class": "ExitB_5", "frames": [1, 2]}, {"child": "a", "class": "MainB_9", "frames": [2, 2]})"),
     "bad/f.json#/classes/0/timeline/1/child: duplicate instance name \"a\""},
    {"UnknownBehaviour", kBad, record(R"({"class": "Bad_1", "type": "clip", "behaviour": "NoSuchBehaviour", "frames": 1})"),
     "bad/f.json#/classes/0/behaviour: unknown behaviour \"NoSuchBehaviour\""},
    {"UnknownType", kBad, record(R"({"class": "Bad_1", "type": "spinner", "frames": 1})"),
     "bad/f.json#/classes/0/type: unknown type \"spinner\""},
    {"DuplicateClass", kBad, record(R"({"class": "ExitB_5", "type": "clip", "frames": 1})"),
     "/classes/2/class: duplicate class \"ExitB_5\" (also in bad/f.json)"},
    {"ClassContainingItself", kBad,
     record(R"({"class": "Loop_1", "type": "clip", "frames": 1, "timeline": [{"child": "me", "class": "Loop_1"}]})"),
     "class Loop_1 contains itself"},
    {"TwoAnswerButtonsOnOneRow", kBad,
     clip(R"({"child": "w", "class": "ASS_12", "args": {"rows": {"MQ_True": 1, "MQ_A": 1, "MQ_B": 5}}})", 1),
     "bad/f.json#/classes/0/timeline/0/args: rows: each answer button covers a row of its own"},
    {"PointBlockThatWraps", kBad, withBlock(label("\"kind\": \"point\"", "\"kind\": \"paragraph\"")),
     "bad/f.json#/classes/0/timeline/0/block"},
    {"CharacterWithoutGlyph", kBad, withBlock(label("نص", "\u4e00")),
     "bad/f.json#/classes/0/timeline/0/block/paragraphs/0/runs/0"},
    {"PageTextWithoutGlyph", kBad,
     clip(R"({"name": "progress", "pageText": )" + label("نص", "\u4e00 {page}") + R"(, "at": [0, 0]})", 2,
          R"(, "typefaces": ["Font_5"])"),
     "bad/f.json#/classes/0/timeline/0/pageText/paragraphs/0/runs/0"},
    {"PageTextOnAButtonFace", kBad,
     button(R"({"up": [{"pageText": )" + kLabel + R"(, "at": [0, 0]}], "over": [], "down": []})"),
     "bad/f.json#/classes/0/faces/up/0: a button face holds art and text only, without frames"},
    {"PageTextBesideArtText", kBad, clip(R"({"pageText": )" + kLabel + R"(, "artText": )" + kLabel + "}"),
     "bad/f.json#/classes/0/timeline/0: an element has exactly one of"},
    {"UnknownFamily", kBad,
     withBlock(label("\"style\": \"imprintMain\"", "\"style\": \"imprintMain\", \"family\": \"Comic Sans\"")),
     "bad/f.json#/classes/0/timeline/0/block/paragraphs/0/runs/0"},
    {"UnknownTypefaceId", kBad, withBlock(kLabel, R"(["Font_5", "Font_99"])"),
     "bad/f.json#/classes/0/typefaces/1: unknown typeface \"Font_99\""},
    {"TypefaceListNotMatchingTheRuns", kBad, withBlock(kLabel, R"(["Font_6"])"),
     "class Bad_1: typefaces does not match the typefaces its runs use [Font_5]"},
    {"BlockNameTaken", kBad, withBlock(label("__idX_", "contentsImprint2")), "duplicate instance name \"contentsImprint2\""},
    {"BlockWithoutName", kBad, withBlock(label("\"name\": \"__idX_\", ", "")),
     "bad/f.json#/classes/0/timeline/0/block/name: a text block needs its instance name"},
    {"PlacedByAtAndKeys", kBad, clip(R"({"art": "shell/art/menu-back.svg", "at": [0, 0], "keys": [{"frame": 1}]})"),
     "bad/f.json#/classes/0/timeline/0/keys: an element is placed by \"at\" or by \"keys\", not both"},
    {"KeyframesOutOfOrder", kBad, clip(R"({"art": "shell/art/menu-back.svg", "keys": [{"frame": 2}, {"frame": 1}]})"),
     "bad/f.json#/classes/0/timeline/0/keys/1/frame: keyframes must be in increasing frame order"},
    {"FaceElementWithFrames", kBad, button(R"({"up": [{"block": )" + kLabel + R"(, "frames": [1, 2]}], "over": [], "down": []})"),
     "bad/f.json#/classes/0/faces/up/0: a button face holds art and text only, without frames"},
    {"UpFaceLabelNameShared", kBad,
     button(R"({"up": [{"block": )" + kLabel + R"(}], "over": [{"block": )" + kLabel + R"(}], "down": []})"),
     "bad/f.json#/classes/0/faces/over/0/block/name: duplicate instance name \"__idX_\" (the up face's label needs a name of its own)"},
};

// googletest accepts only letters, digits and underscores in these names and wants them unique
// within one instantiation, so `fault` has to be written that way. The same name may appear in two
// tables, as their prefixes differ.
std::string caseName(const ::testing::TestParamInfo<BadContent>& info) { return info.param.fault; }

// A table is run only through its line here. A new table of cases needs an instantiation of its
// own, with a new prefix, or its rows are compiled and not tested.
INSTANTIATE_TEST_SUITE_P(UnknownKey, ContentCheckRejects, ::testing::ValuesIn(kUnknownKeys), caseName);
INSTANTIATE_TEST_SUITE_P(MissingKey, ContentCheckRejects, ::testing::ValuesIn(kMissingKeys), caseName);
INSTANTIATE_TEST_SUITE_P(WrongType, ContentCheckRejects, ::testing::ValuesIn(kWrongTypes), caseName);
INSTANTIATE_TEST_SUITE_P(BadInclude, ContentCheckRejects, ::testing::ValuesIn(kBadIncludes), caseName);
INSTANTIATE_TEST_SUITE_P(BrokenSeam, ContentCheckRejects, ::testing::ValuesIn(kBrokenSeams), caseName);
INSTANTIATE_TEST_SUITE_P(BadReference, ContentCheckRejects, ::testing::ValuesIn(kBadReferences), caseName);

// A JSON syntax error is one error, at the file's line and column (of the byte
// where the parser stopped), and nothing else: not what the broken file's
// records would have given the others (unknown classes, missing children), nor
// the same error again where the file is included.
struct SyntaxError {
    const char* fault;
    std::string path;
    std::string text;
    // A std::string and not a literal as in BadContent, because the stray bracket's row joins a
    // line and column worked out at start-up into its message.
    std::string expected;  // the start of the one error line
};

// Prints the case's name in a failure, for the same reason as the operator for BadContent.
std::ostream& operator<<(std::ostream& os, const SyntaxError& c) { return os << c.fault; }

// `text` with `insert` put just after the first `after`, and the line:column that
// insertion stands at.
struct Inserted {
    std::string text;
    std::string at;
};
// The position is computed from the file as it stands, so edits to the real content elsewhere in
// it do not make the expected line and column stale.
Inserted insertedAfter(const std::string& path, const std::string& after, const std::string& insert) {
    std::string text(embeddedAssets().text(path));
    std::size_t at = text.find(after);
    // The reason is returned as the position. It ends up inside the expected message, which then
    // cannot match, and the failure output shows which text was not found.
    if (at == std::string::npos) return {"", "(no \"" + after + "\" in " + path + ")"};
    // From here `at` is the index just past the match, where the first inserted byte will stand.
    at += after.size();
    // Lines count from 1: the number of line breaks before the insertion, plus one.
    std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
    // The distance to the last line break gives a column that starts at 1: with the break at index
    // 10 and the insertion at 15, the column is 5. On the first line rfind gives npos, and the
    // unsigned subtraction wraps round to at + 1, which is again right. Bytes are counted, not
    // letters, so Arabic text earlier on the line counts two for each letter, as the parser's byte
    // position does.
    std::size_t column = at - text.rfind('\n', at - 1);
    // Line and column are worked out before this point because insert changes `text` itself.
    return {text.insert(at, insert), std::to_string(line) + ":" + std::to_string(column)};
}

// The bracket follows a list that is already closed, so it would end an array while an object is
// open. It is a token of one byte, which makes the place it was put and the place the parser stops
// the same. The table below reads both fields, so this must be initialized before it.
const Inserted kStrayBracket = insertedAfter("summary/viewers/places-pages01-16.json", R"("at": [30, 68])", "]");

// In MissingComma the second line has "frames" on columns 37 to 44, counting the two spaces at its
// start, and the parser stops at the closing quote: 2:44. UnclosedFile ends just after its line
// break, so the end of input is at 2:1. NumberTooLarge carries no line and column, as its
// exception is of another kind.
const SyntaxError kSyntaxErrors[] = {
    // the parser stops at the end of the token that should have followed a comma: "frames"
    {"MissingComma", kBad, "{\"classes\": [\n  {\"class\": \"Bad_1\", \"type\": \"clip\" \"frames\": 1}\n]}\n",
     "content/bad/f.json:2:44: not valid JSON: syntax error while parsing object"},
    // the 28 question classes gone would otherwise be 28 unknown classes in scene q1
    {"MissingCommaInTheQuestions", "exercises/questions.json",
     edited("exercises/questions.json", R"("frames": 1,)", R"("frames": 1)"),
     "content/exercises/questions.json:2:"},
    // a file spliced in by an include is reported once, not again at the include
    {"StrayBracketInAnIncludedFile", "summary/viewers/places-pages01-16.json", kStrayBracket.text,
     "content/summary/viewers/places-pages01-16.json:" + kStrayBracket.at + ": not valid JSON: syntax error"},
    {"UnclosedFile", kBad, "{\"classes\": [\n", "content/bad/f.json:2:1: not valid JSON: syntax error"},
    // past a double's range: the parser throws no syntax error but out_of_range
    {"NumberTooLarge", kBad, "{\"classes\": [\n  {\"class\": \"Bad_1\", \"type\": \"clip\", \"frames\": 1e400}\n]}\n",
     "content/bad/f.json: not valid JSON: number overflow parsing '1e400'"},
};

// Kept apart from ContentCheckRejects because it asks for more: one error exactly, and a match at
// its start.
class ContentSyntax : public ::testing::TestWithParam<SyntaxError> {};

TEST_P(ContentSyntax, IsOneErrorAtItsLineAndColumn) {
    const SyntaxError& c = GetParam();
    auto lesson = loadLesson(contentWith(c.path, c.text), lessonBehaviours());
    ASSERT_TRUE(lesson.isError());
    // This stops the test before the index below is used on an empty list. The lesson is loaded a
    // second time only on failure, to print the full list of errors.
    ASSERT_EQ(lesson.errors().size(), 1u) << errorsFor(contentWith(c.path, c.text));
    // rfind with position 0 can match only at the very start, so comparing with 0 is a "starts
    // with" test. The rest of the parser's wording stays free.
    EXPECT_EQ(lesson.errors()[0].text().rfind(c.expected, 0), 0u)
        << "expected it to start with: " << c.expected << "\ngot: " << lesson.errors()[0].text();
}

// caseName takes a BadContent parameter and does not fit here, so a lambda does the same job.
// These names are bound by the same rule of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Json, ContentSyntax, ::testing::ValuesIn(kSyntaxErrors),
                         [](const auto& info) { return std::string(info.param.fault); });

TEST(ContentCheck, RealContentLoadsWithoutErrors) {
    // The added file holds no classes, so this is the real content as it stands. The rejecting
    // cases look for one message among whatever else is reported and would not notice an error
    // that was there before; this test does.
    EXPECT_EQ(errorsFor(contentWith("extra/empty.json", R"({"classes": []})")), "");
}

// A viewer label's tie to the artwork, in the form the viewers use.
// A page text stands on each frame of its range with the frame number and the
// frame count in Arabic-Indic digits.
TEST(ContentCheck, APageTextBecomesOneArtworkTextPerFrame) {
    // Twelve frames, so that numbers of one digit and of two are both covered.
    MemoryAssetStore store = contentWith(
        kBad, clip(R"({"name": "progress", "pageText": )" + label("نص", "{page} من {pages}") + R"(, "at": [5, 6]})", 12,
                   R"(, "typefaces": ["Font_5"])"));
    auto lesson = loadLesson(store, lessonBehaviours());
    ASSERT_FALSE(lesson.isError()) << errorsFor(store);
    const ClassDesc* c = lesson.value()->find("Bad_1");
    // One element in the file has to become twelve. The loop indexes the timeline up to 11, so the
    // count is asserted and not merely expected.
    ASSERT_EQ(c->timeline.size(), 12u);
    for (int frame = 1; frame <= 12; ++frame) {
        // The copies lie in frame order, the one for frame 1 at index 0.
        const Element& e = c->timeline[frame - 1];
        EXPECT_EQ(e.kind, ElementKind::ArtText);
        EXPECT_EQ(e.name, "progress");
        // First and last frame are the same, so one number is on show at a time and two copies do
        // not overlap.
        EXPECT_EQ(e.first, frame);
        EXPECT_EQ(e.last, frame);
        EXPECT_EQ(e.placementAt(frame).x, 5);
        // The Arabic-Indic digits run on from U+0660 for zero, so adding a number from 0 to 9
        // gives its digit: frame 7 is U+0667. From 10 on, a fixed U+0661 stands for the ten and
        // the rest follows, so frame 12 gives U+0661 U+0662. This holds up to frame 19; a longer
        // clip here needs the tens worked out.
        std::u32string digits = frame < 10 ? std::u32string(1, U'\u0660' + frame) : std::u32string(U"\u0661").append(1, U'\u0660' + frame - 10);
        // The page count is the same on each frame: U+0661 U+0662, twelve, taken from the clip's
        // frame count.
        EXPECT_EQ(e.block->paragraphs[0].runs[0].text, digits + U" من \u0661\u0662") << "frame " << frame;
    }
}

// The wait may hold on any frame before the right answer's animation: the first
// and the last of them are accepted as the shipped 2 is.
TEST(ContentCheck, AWaitFrameFromOneToFourIsAccepted) {
    // These are the two ends of the accepted range. Their neighbours outside it, 0 and 5, are
    // refused in kWrongTypes, so the four cases together pin both limits.
    for (const char* frame : {"1", "4"})
        EXPECT_EQ(errorsFor(contentWith("exercises/widget.json",
                                        edited("exercises/widget.json", R"("waitFrame": 2)",
                                               std::string(R"("waitFrame": )") + frame))),
                  "")
            << "waitFrame " << frame;
}

TEST(ContentCheck, ALabelObjectIsAccepted) {
    // The counterpart of the label cases that are refused: "top" is one of the four sides allowed,
    // and a point may have a fraction.
    std::string block = kLabel + R"(, "label": {"target": "palisade", "point": [12, 30.5], "from": "top"})";
    EXPECT_EQ(errorsFor(contentWith(kBad, withBlock(block))), "");
}

// Whatever a field of a record holds, the checker answers with errors and
// never throws: every value of the answer widget's file, in turn, replaced by a
// value of another type (every third one, to keep the test short).
TEST(ContentCheck, AValueOfAnyTypeIsAnErrorNotACrash) {
    const std::string file = "exercises/widget.json";
    const nlohmann::json doc = nlohmann::json::parse(embeddedAssets().text(file));
    // Places are gathered first and changed later, so the walk never runs over a document that is
    // being altered.
    std::vector<JsonPointer> values;
    // A std::function, because the lambda has to call itself by name; it is captured by reference
    // along with `values`.
    std::function<void(const nlohmann::json&, const JsonPointer&)> walk = [&](const nlohmann::json& j,
                                                                               const JsonPointer& at) {
        // Objects and lists are recorded as well as the plain values in them. The first place is
        // the document's root, so the first round replaces the whole file.
        values.push_back(at);
        if (j.is_object())
            for (const auto& [key, v] : j.items()) walk(v, at / key);
        if (j.is_array())
            for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], at / i);
    };
    walk(doc, JsonPointer());
    const nlohmann::json others[] = {7, "x", nlohmann::json::object(), nlohmann::json::array({1, "a"})};
    // The step of 3 and the choice by i % 4 share no factor, so the replacements take turns
    // through all four kinds: i = 0, 3, 6, 9 picks 7, the array, the object and "x". A step of 2
    // or 4 would leave some kinds out.
    for (std::size_t i = 0; i < values.size(); i += 3) {
        // A fresh copy each round keeps one wrong value in the file at a time, and the recorded
        // places stay valid because they were taken from the unchanged document.
        nlohmann::json bad = doc;
        bad[values[i]] = others[i % 4];
        // Only the absence of an exception is checked. The errors are not compared with anything,
        // since a replacement may by chance be a value the field accepts.
        EXPECT_NO_THROW(errorsFor(contentWith(file, bad.dump()))) << values[i].to_string() << " = " << others[i % 4];
    }
}

TEST(ContentCheck, ArtworkHoldingTextIsRejected) {
    // This case needs two files: the drawing goes in through contentWith, and the class that
    // places it is added below.
    MemoryAssetStore store = contentWith("bad/words.svg",
                                         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><text>x</text></svg>)");
    store.add(kBad, R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 1, "timeline": [{"art": "bad/words.svg"}]}]})");
    // The error stands at the element that uses the drawing, not at the drawing's own file, so an
    // author is led to the record where it is placed.
    EXPECT_NE(errorsFor(store).find("bad/f.json#/classes/0/timeline/0/art: artwork \"bad/words.svg\" holds <text>"),
              std::string::npos);
}

// The build step itself fails, with the message, on a bad content folder.
TEST(ContentCheck, ContentCompilerFailsTheBuildOnBadContent) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    fs::path dir = fs::temp_directory_path() / ("lesson-bad-content-" + std::to_string(::getpid()));
    // A folder left behind by a run that ended early must go first, since the copy throws when it
    // meets a file that already exists.
    fs::remove_all(dir);
    // The compiler runs on a copy, so the bad file is never written into the source tree.
    fs::copy(LESSON_SOURCE_DIR "/content", dir, fs::copy_options::recursive);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before the compiler starts.
    std::ofstream(dir / "bad.json") << R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 1, "timeline": [{"art": "none.svg"}]}]})";
    // popen hands over standard output only. Joining standard error to it lets the test find the
    // message whichever of the two the compiler writes to.
    std::string cmd = std::string(LESSON_CONTENTC) + " --content " + dir.string() + " --out " + (dir / "out").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string output;
    // A line longer than 511 characters arrives in pieces, which the loop below joins again.
    // Reading to the end before pclose also keeps the compiler from stalling on a full pipe.
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // This is a wait status and not the plain exit code, so it is only compared with zero.
    int status = pclose(p);
    EXPECT_NE(status, 0);
    // The message says content/bad.json although the folder has a temporary name: the prefix is
    // fixed and does not come from --content.
    EXPECT_NE(output.find("content/bad.json#/classes/0/timeline/0/art: missing artwork \"none.svg\""), std::string::npos)
        << output;
    // A failing status alone would not be enough, because an output file left there could still be
    // picked up by a later build step.
    EXPECT_FALSE(fs::exists(dir / "out" / "assets.S")) << "nothing is embedded from bad content";
    // The output folder lies inside the copy, so removing the copy clears both.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lesson
