// The build turns away a picture viewer whose labels point at nothing or beside
// the part they name, whose texts leave its place or cover each other or its
// arrows, or whose leader lines cross another text, whether a label is a text block
// or an artwork text. Each case is the small good viewer below with one fault put in.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "content/loader.h"
#include "content/model.h"
#include "content/text_checks.h"
#include "runtime/behaviour.h"
#include "shell/behaviours.h"
#include "summary/viewer_check.h"

namespace lesson {
namespace {

using nlohmann::json;

// A 300 x 200 viewer: a picture with a leaf (150..250 x 40..120), a root
// (20..60 x 140..160) and two elements that draw nothing, a title, one label
// pointing at the leaf, and its arrows in the bottom-left corner.
const char* kArt = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="170" viewBox="0 0 300 170">
  <g transform="translate(150 40)"><rect id="leaf" width="100" height="80" fill="#4a4"/></g>
  <rect id="root" x="20" y="140" width="40" height="20" fill="#a74"/>
  <g id="bud"/>
  <rect id="hidden" x="200" y="140" width="40" height="20" fill="#a74" display="none"/>
</svg>)svg";

json block(const std::string& name, const std::string& text) {
    return {{"name", name},
            {"box", {60, 25}},
            {"kind", "point"},
            {"lineBreak", "explicit"},
            {"paragraphs", {{{"runs", {{{"style", "pictureLabel"}, {"text", text}}}}}}}};
}

json goodViewer() {
    json title = block("__fxTitle_", "ورقة");
    title["paragraphs"][0]["runs"][0]["style"] = "pictureTitle";
    return {{"class", "FixView_1"},
            {"type", "clip"},
            {"behaviour", "PictureViewer"},
            {"params", {{"pages", 1}, {"form", "singlePage"}, {"size", {300, 200}}}},
            {"frames", 1},
            {"typefaces", {"Font_5"}},
            {"timeline",
             {{{"art", "fixture/leaf.svg"}, {"at", {0, 0}}},
              {{"block", title}, {"at", {10, 4}}},
              {{"block", block("__fxLeaf_", "نصل")}, {"at", {20, 70}},
               {"label", {{"target", "leaf"}, {"point", {170, 80}}}}},
              {{"child", "P_Pic"}, {"class", "PicPrevB_110"}, {"at", {8, 166}}},
              {{"child", "N_Pic"}, {"class", "PicNextB_111"}, {"at", {52, 166}}}}}};
}

// Timeline indices of the good viewer.
constexpr int kTitle = 1, kLabel = 2;

struct Fault {
    const char* name;
    std::function<void(json& viewer, json& places)> put;
    const char* expected;  // a part of an error line ("" for none)
    const char* extraClass = nullptr;  // another class the fault needs, as JSON
    friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
};

std::string errorsFor(const json& viewer, const json& places, const char* extraClass = nullptr) {
    MemoryAssetStore store;
    const AssetStore& real = embeddedAssets();
    for (const std::string& p : real.paths()) {
        Bytes b = real.find(p);
        store.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    store.add("fixture/leaf.svg", kArt);
    json classes = json::array({viewer});
    if (extraClass) classes.push_back(json::parse(extraClass));
    store.add("fixture/viewer.json", json{{"classes", classes}}.dump());
    store.add("summary/viewers/places.json", places.dump());
    auto lesson = loadLesson(store, lessonBehaviours());
    std::string all;
    if (lesson.isError()) {
        for (const Error& e : lesson.errors()) all += e.text() + "\n";
        return all;
    }
    // As the build runs them: the viewers' own checks, then where every text and place stands.
    ErrorOr<void> own = checkViewers(*lesson.value(), store), placed = checkTextPlacement(*lesson.value());
    for (const ErrorOr<void>* checked : {&own, &placed})
        for (const Error& e : checked->errors()) all += e.text() + "\n";
    return all;
}

class ViewerCheck : public ::testing::TestWithParam<Fault> {};

TEST_P(ViewerCheck, TurnsTheFaultAway) {
    json viewer = goodViewer();
    json places = {{"timeline", {{{"frames", {3, 3}}, {"child", "V"}, {"class", "FixView_1"}, {"at", {30, 68}}}}}};
    GetParam().put(viewer, places);
    std::string errors = errorsFor(viewer, places, GetParam().extraClass);
    std::string expected = GetParam().expected;
    if (expected.empty()) EXPECT_EQ(errors, "");
    else EXPECT_NE(errors.find(expected), std::string::npos) << "expected \"" << expected << "\" in:\n" << errors;
}

json& label(json& v) { return v["timeline"][kLabel]; }

// A label drawn as an artwork text (no instance name), naming the root, added last
// (timeline/5): where a viewer's blocks leave no room, its extra labels are these.
json& addArtworkLabel(json& v) {
    json text = block("", "جذر");
    text.erase("name");
    v["timeline"].push_back({{"artText", text}, {"at", {80, 130}}, {"label", {{"target", "root"}, {"point", {40, 150}}}}});
    return v["timeline"].back();
}

// The good viewer's content as a clip that is no viewer, as a summary page with its
// own picture is: no place, no viewer checks of its own beyond its labels.
json& asPage(json& v) {
    v["behaviour"] = "PlayOnce";
    v.erase("params");
    return v;
}

// A clip of one text, as a page's overlay is: placed beside the viewer or in its place.
const char* kOverlay = R"({"class": "FixOverlay_1", "type": "clip", "frames": 1, "typefaces": ["Font_5"], "timeline": [
  {"block": {"name": "__fxOverlay_", "box": [40, 25], "kind": "point", "lineBreak": "explicit",
             "paragraphs": [{"runs": [{"style": "pictureLabel", "text": "نص"}]}]}, "at": [0, 0]}]})";

json overlayAt(double x, double y) {
    return {{"frames", {3, 3}}, {"child", "T"}, {"class", "FixOverlay_1"}, {"at", {x, y}}};
}

const Fault kFaults[] = {
    {"GoodViewerPasses", [](json&, json&) {}, ""},
    {"LabelTargetMissing", [](json& v, json&) { label(v)["label"]["target"] = "stalk"; },
     "timeline/2/label/target: no element with id \"stalk\""},
    {"PointOutsideItsPart", [](json& v, json&) { label(v)["label"]["point"] = {140, 80}; },
     "timeline/2/label/point: point [140.000000, 80.000000] lies outside \"leaf\" at [150.00, 40.00]-[250.00, 120.00]"},
    // Every target a label names is drawn where the label is shown.
    {"LabelTargetAnEmptyGroup", [](json& v, json&) { label(v)["label"]["target"] = "bud"; },
     "timeline/2/label/target: \"bud\" in artwork \"fixture/leaf.svg\" draws nothing (its box is empty)"},
    {"LabelTargetHidden", [](json& v, json&) { label(v)["label"]["target"] = "hidden"; },
     "\"hidden\" in artwork \"fixture/leaf.svg\" draws nothing"},
    {"LabelTargetOnlyOnTheOtherPage",
     [](json& v, json&) {
         v["frames"] = 2;
         v["params"]["pages"] = 2;
         v["params"]["form"] = "twoEnded";
         v["timeline"][0]["frames"] = {1, 1};  // the picture on page 1, its label on both
     },
     "timeline/2/label/target: no element with id \"leaf\" in the artwork shown with the label on page 2 of the viewer"},
    {"LabelOnTheTwoPagesOfItsPicture",
     [](json& v, json&) {
         v["frames"] = 2;
         v["params"]["pages"] = 2;
         v["params"]["form"] = "twoEnded";
     },
     ""},
    {"PointOnTheOtherPart", [](json& v, json&) { label(v)["label"]["target"] = "root"; },
     "lies outside \"root\""},
    {"PointInsideItsOwnLabel", [](json& v, json&) { label(v)["at"] = {150, 70}; },
     "point lies inside the label's own box"},
    {"LabelOutsideThePlace", [](json& v, json&) { label(v)["at"] = {270, 20}; },
     "text block \"__fxLeaf_\" at [270.00, 20.00]"},
    {"TitleAboveThePlace", [](json& v, json&) { v["timeline"][kTitle]["at"] = {10, -6}; },
     "reaches outside the viewer's place [0.00, 0.00]-[300.00, 200.00]"},
    {"ArtworkWiderThanThePlace", [](json& v, json&) { v["params"]["size"] = {280, 200}; },
     "artwork \"fixture/leaf.svg\""},
    {"TwoTextsOverlap", [](json& v, json&) { v["timeline"][kTitle]["at"] = {30, 75}; },
     "overlaps text block \"__fxTitle_\""},
    {"TextOverAnArrow", [](json& v, json&) { label(v)["at"] = {40, 160}; },
     "arrow \"N_Pic\" at [50.00, 156.00]-[94.00, 200.00] overlaps text block \"__fxLeaf_\""},
    // An arrow covers what its faces draw, beyond its hit area too.
    {"TextOverAnArrowsArtBeyondItsHitArea",
     [](json& v, json&) {
         v["timeline"][4]["class"] = "FixNextB_1";
         v["timeline"][kTitle]["at"] = {70, 172};
     },
     "arrow \"N_Pic\" at [52.00, 166.00]-",
     R"({"class": "FixNextB_1", "type": "button", "hit": [0, 0, 10, 10], "faces": {
  "up": [{"art": "summary/viewers/art/pic-next-up.svg", "at": [0, 0]}], "over": [], "down": []}})"},
    {"LeaderCrossesAnotherText",
     [](json& v, json&) {
         json other = {{"block", block("__fxOther_", "عرق")}, {"at", {100, 70}}};
         v["timeline"].push_back(other);
     },
     "timeline/2/label: the leader line crosses text block \"__fxOther_\""},
    {"LeaderCrossesAnArrow",
     [](json& v, json&) {
         label(v)["at"] = {20, 110};
         label(v)["label"] = {{"target", "root"}, {"point", {30, 150}}, {"from", "bottom"}};
         v["timeline"][4]["at"] = {20, 132};
     },
     "the leader line crosses arrow \"N_Pic\""},
    {"LeaderFromTheFarSide", [](json& v, json&) { label(v)["label"]["from"] = "start"; },
     "the leader from side \"start\" runs across its own label"},
    {"PageTextInTheViewersPlace", [](json&, json& places) { places["timeline"].push_back(overlayAt(200, 200)); },
     "text \"__fxOverlay_\" at [200.00, 200.00]",
     kOverlay},
    {"PageTextBesideTheViewersPlace", [](json&, json& places) { places["timeline"].push_back(overlayAt(400, 100)); },
     "",
     kOverlay},
    {"ViewerPlacedOffTheStage",
     [](json&, json& places) { places["timeline"][0]["at"] = {800, 600}; },
     "the place of FixView_1 at [800.00, 600.00]-[1100.00, 800.00] reaches outside the stage"},
    {"ViewerWithoutItsPlace", [](json& v, json&) { v["params"].erase("size"); },
     "size must be the viewer's place [width, height]"},
    {"LabelSideMisspelt", [](json& v, json&) { label(v)["label"]["from"] = "left"; },
     "timeline/2/label/from: expected \"start\", \"end\", \"top\" or \"bottom\""},
    {"LabelTargetWithHash", [](json& v, json&) { label(v)["label"]["target"] = "#leaf"; },
     "timeline/2/label/target: expected the id of an artwork element (without '#')"},
    {"LabelPointOneNumber", [](json& v, json&) { label(v)["label"]["point"] = {170}; },
     "timeline/2/label/point: expected [x, y]"},
    {"LabelFieldUnknown", [](json& v, json&) { label(v)["label"]["dot"] = true; },
     "timeline/2/label/dot: unknown label field"},
    {"LabelOnArtwork", [](json& v, json&) { v["timeline"][0]["label"] = {{"target", "leaf"}, {"point", {170, 80}}}; },
     "timeline/0/label: only a text block or an artwork text carries a label"},
    // A label of a clip that is no viewer (a summary page's label on its own picture)
    // is held to the same label checks against what that clip shows.
    {"PageLabelPasses", [](json& v, json&) { asPage(v); }, ""},
    {"PageArtworkLabelPasses",
     [](json& v, json&) {
         asPage(v);
         v["timeline"].erase(kLabel);
         addArtworkLabel(v);
     },
     ""},
    {"PageLabelTargetMissing", [](json& v, json&) { label(asPage(v))["label"]["target"] = "stalk"; },
     "timeline/2/label/target: no element with id \"stalk\" in the artwork shown with the label"},
    {"PageLabelPointOutsideItsPart", [](json& v, json&) { label(asPage(v))["label"]["point"] = {140, 80}; },
     "timeline/2/label/point: point [140.000000, 80.000000] lies outside \"leaf\" at [150.00, 40.00]-[250.00, 120.00]"},
    {"PageLabelOverlapsAText", [](json& v, json&) { asPage(v)["timeline"][kTitle]["at"] = {30, 75}; },
     "timeline/2/block: text \"__fxLeaf_\" at [20.00, 70.00]-[58.76, 94.00] overlaps text \"__fxTitle_\""},
    {"PageLabelLeaderCrossesAText",
     [](json& v, json&) { asPage(v)["timeline"].push_back({{"block", block("__fxOther_", "عرق")}, {"at", {100, 70}}}); },
     "timeline/2/label: the leader line crosses text block \"__fxOther_\""},
    {"PageLabelPointInsideItsOwnBox", [](json& v, json&) { label(asPage(v))["at"] = {150, 70}; },
     "point lies inside the label's own box"},
    // The same checks hold a label drawn as an artwork text.
    {"ArtworkLabelPasses", [](json& v, json&) { addArtworkLabel(v); }, ""},
    {"ArtworkLabelTargetMissing", [](json& v, json&) { addArtworkLabel(v)["label"]["target"] = "stalk"; },
     "timeline/5/label/target: no element with id \"stalk\""},
    {"ArtworkLabelPointOutsideItsPart", [](json& v, json&) { addArtworkLabel(v)["label"]["point"] = {100, 150}; },
     "timeline/5/label/point: point [100.000000, 150.000000] lies outside \"root\" at [20.00, 140.00]-[60.00, 160.00]"},
    {"ArtworkLabelOverlapsABlock", [](json& v, json&) { addArtworkLabel(v)["at"] = {40, 80}; },
     "artwork text \"جذر\" at [40.00, 80.00]"},
    {"ArtworkLabelOutsideThePlace", [](json& v, json&) { addArtworkLabel(v)["at"] = {285, 130}; },
     "reaches outside the viewer's place [0.00, 0.00]-[300.00, 200.00]"},
    {"ArtworkLabelLeaderCrossesABlock",
     [](json& v, json&) {
         json& e = addArtworkLabel(v);
         e["at"] = {200, 130};
         e["label"]["point"] = {30, 150};
         v["timeline"].push_back({{"block", block("__fxOther_", "عرق")}, {"at", {100, 135}}});
     },
     "timeline/5/label: the leader line crosses text block \"__fxOther_\""},
    {"LabelOnAButtonFace",
     [](json&, json&) {},
     "faces/up/0: a button face holds art and text only, without frames or labels",
     R"({"class": "FixButton_1", "type": "button", "hit": [0, 0, 10, 10], "typefaces": ["Font_5"], "faces": {
  "up": [{"artText": {"box": [40, 25], "kind": "point", "lineBreak": "explicit",
             "paragraphs": [{"runs": [{"style": "pictureLabel", "text": "نص"}]}]},
          "label": {"target": "leaf", "point": [1, 1]}}], "over": [], "down": []}})"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ViewerCheck, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lesson
