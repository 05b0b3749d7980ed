// The content checker turns bad descriptions away with the file, the record and
// the field, so the running lesson never meets them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "base/assets.h"
#include "shell/behaviours.h"
#include "platform/content/model.h"

namespace lesson {
namespace {

// The real content plus one extra file.
MemoryAssetStore contentWith(const std::string& path, const std::string& text) {
    // Works on a copy, so the embedded content stays as it is for the other tests. Having all the
    // real files present lets a bad description refer to real classes such as ExitB_5 and leaves
    // its own fault as the only one.
    MemoryAssetStore store;
    const AssetStore& real = embeddedAssets();
    for (const std::string& p : real.paths()) {
        Bytes b = real.find(p);
        store.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    store.add(path, text);
    return store;
}

// Joins the loader's messages, one to a line, so a test can compare the whole with "" or search it
// for a part.
std::string errorsFor(const MemoryAssetStore& store) {
    std::vector<std::string> errors;
    auto lesson = loadLesson(store, lessonBehaviours(), errors);
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    // A returned lesson together with errors breaks the loader's contract; the extra line makes
    // that visible in the text a failing test prints.
    if (lesson && !errors.empty()) all += "(loaded despite errors)\n";
    return all;
}

// The added file has an empty class list and is valid in itself, so this also shows that
// contentWith brings in no error of its own. The other tests rest on that.
TEST(ContentCheck, RealContentLoadsWithoutErrors) {
    EXPECT_EQ(errorsFor(contentWith("extra/empty.json", R"({"classes": []})")), "");
}

struct BadCase {
    const char* fault;
    const char* json;
    const char* expected;  // a part of the error line
};

// A valid label from which the cases below derive their faulty ones by changing one piece of text.
// Its run needs Font_5, the typeface withBlock declares by default.
const char* kLabel = R"({"name": "__idX_", "box": [40, 30], "kind": "point", "lineBreak": "explicit",
  "paragraphs": [{"runs": [{"style": "imprintMain", "text": "نص"}]}]})";

// Wraps a text block in a minimal clip, so the block's address is classes/0/timeline/0/block.
// Passing another typeface list, such as ["Font_6"], makes the declaration disagree with the run
// while the block itself stays valid.
std::string withBlock(const std::string& block, const std::string& typefaces = R"(["Font_5"])") {
    return R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 2, "typefaces": )" + typefaces +
           R"(, "timeline": [{"block": )" + block + R"(, "at": [0, 0]}]}]})";
}

TEST(ContentCheck, BadDescriptionsAreRejectedNamingFileRecordAndField) {
    std::string label = kLabel;
    // Each call starts from the unchanged label and replaces the first match only. The text in
    // `from` must occur in kLabel exactly, spaces included: otherwise find gives npos and replace
    // throws std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = label;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Pairs of a description and a part of the message it must cause. The address after # counts
    // from 0, so timeline/1/child is the second record, the one that repeats the name. Frames [1,
    // 3] fail because the clip ends at 2, and the rows fail because MQ_True and MQ_A both take row
    // 1. For the repeated ExitB_5 the error falls on the real class and names bad/f.json as the
    // other place, so the expected part starts at /classes/2 without a file.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 2, "timeline": [
             {"child": "a", "class": "NoSuchClass_99"}]}]})",
         "bad/f.json#/classes/0/timeline/0/class: unknown class \"NoSuchClass_99\""},
        {R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 2, "timeline": [
             {"art": "shell/art/menu-back.svg", "frames": [1, 3]}]}]})",
         "bad/f.json#/classes/0/timeline/0/frames: frame range [1,3] outside the clip's frames 1-2"},
        {R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 2, "timeline": [
             {"art": "shell/art/no-such.svg"}]}]})",
         "bad/f.json#/classes/0/timeline/0/art: missing artwork \"shell/art/no-such.svg\""},
        {R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 2, "timeline": [
             {"child": "a", "class": "ExitB_5", "frames": [1, 2]}, {"child": "a", "class": "MainB_9", "frames": [2, 2]}]}]})",
         "bad/f.json#/classes/0/timeline/1/child: duplicate instance name \"a\""},
        {R"({"classes": [{"class": "Bad_1", "type": "clip", "behaviour": "NoSuchBehaviour", "frames": 1}]})",
         "bad/f.json#/classes/0/behaviour: unknown behaviour \"NoSuchBehaviour\""},
        {R"({"classes": [{"class": "Bad_1", "type": "spinner", "frames": 1}]})",
         "bad/f.json#/classes/0/type: unknown type \"spinner\""},
        {R"({"classes": [{"class": "ExitB_5", "type": "clip", "frames": 1}]})",
         "/classes/2/class: duplicate class \"ExitB_5\" (also in bad/f.json)"},
        {R"({"classes": [{"class": "Loop_1", "type": "clip", "frames": 1, "timeline": [{"child": "me", "class": "Loop_1"}]}]})",
         "class Loop_1 contains itself"},
        {R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 1, "timeline": [
             {"child": "w", "class": "ASS_12", "args": {"rows": {"MQ_True": 1, "MQ_A": 1, "MQ_B": 5}}}]}]})",
         "bad/f.json#/classes/0/timeline/0/args: rows: each answer button covers a row of its own"},
        {withBlock(replaced("\"kind\": \"point\"", "\"kind\": \"paragraph\"")),
         "bad/f.json#/classes/0/timeline/0/block"},
        {withBlock(replaced("نص", "\u4e00")), "bad/f.json#/classes/0/timeline/0/block/paragraphs/0/runs/0"},
        {withBlock(replaced("\"style\": \"imprintMain\"", "\"style\": \"imprintMain\", \"family\": \"Comic Sans\"")),
         "bad/f.json#/classes/0/timeline/0/block/paragraphs/0/runs/0"},
        {withBlock(label, R"(["Font_6"])"), "class Bad_1: typefaces does not match the typefaces its runs use [Font_5]"},
        {withBlock(replaced("__idX_", "__id7_")), "duplicate instance name \"__id7_\""},
        {withBlock(replaced("\"name\": \"__idX_\", ", "")), "bad/f.json#/classes/0/timeline/0/block/name: a text block needs its instance name"},
        {R"({"classes": [{"class": "Bad_1", "type": "button", "hit": [0, 0, 10, 10], "typefaces": ["Font_5"],
             "faces": {"up": [{"block": )" + label + R"(, "frames": [1, 2]}], "over": [], "down": []}}]})",
         "bad/f.json#/classes/0/faces/up/0: a button face holds art and text only, without frames"},
        {R"({"classes": [{"class": "Bad_1", "type": "button", "hit": [0, 0, 10, 10], "typefaces": ["Font_5"],
             "faces": {"up": [{"block": )" + label + R"(}], "over": [{"block": )" + label + R"(}], "down": []}}]})",
         "bad/f.json#/classes/0/faces/over/0/block/name: duplicate instance name \"__idX_\" (the up face's label needs a name of its own)"},
    };
    // Each description gets a store of its own, so no fault can hide or cause another. EXPECT lets
    // the remaining cases run after a failure, and the message prints both texts because the loop
    // gives no case name.
    for (const auto& [json, expected] : cases) {
        std::string errors = errorsFor(contentWith("bad/f.json", json));
        EXPECT_NE(errors.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << errors;
    }
}

TEST(ContentCheck, ArtworkHoldingTextIsRejected) {
    // Two files are needed: the drawing with a <text> element and a clip that places it. The error
    // is expected at the art field of the placing record, not at the drawing.
    MemoryAssetStore store = contentWith("bad/words.svg",
                                         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><text>x</text></svg>)");
    store.add("bad/f.json", R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 1, "timeline": [{"art": "bad/words.svg"}]}]})");
    EXPECT_NE(errorsFor(store).find("bad/f.json#/classes/0/timeline/0/art: artwork \"bad/words.svg\" holds <text>"),
              std::string::npos);
}

// The build step itself fails, with the message, on a bad content folder.
TEST(ContentCheck, ContentCompilerFailsTheBuildOnBadContent) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lesson-bad-content-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left, since fs::copy reports an error
    // on files that already exist. Removing a folder that is not there is no error.
    fs::remove_all(dir);
    fs::copy(LESSON_SOURCE_DIR "/content", dir, fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the compiler starts.
    std::ofstream(dir / "bad.json") << R"({"classes": [{"class": "Bad_1", "type": "clip", "frames": 1, "timeline": [{"art": "none.svg"}]}]})";
    // popen reads standard output only; 2>&1 brings the error messages into the same pipe.
    std::string cmd = std::string(LESSON_CONTENTC) + " --content " + dir.string() + " --out " + (dir / "out").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string output;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // Called after the output has been read to its end, so the compiler can finish writing. The
    // result is a wait status, not the plain exit code, hence the test for nonzero only.
    int status = pclose(p);
    EXPECT_NE(status, 0);
    // The message must name the file as content/bad.json, although the folder really read is
    // called lesson-bad-content- plus the process id.
    EXPECT_NE(output.find("content/bad.json#/classes/0/timeline/0/art: missing artwork \"none.svg\""), std::string::npos)
        << output;
    // Also holds when the out folder was never created, as exists is false for a missing parent
    // too.
    EXPECT_FALSE(fs::exists(dir / "out" / "assets.S")) << "nothing is embedded from bad content";
    // Reached after a failed check as well, because the checks above are EXPECTs.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lesson
