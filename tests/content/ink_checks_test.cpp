// The build's ink check over the real lesson: clean with the faces it embeds, and
// naming the words FreeSerif draws into each other when its Arabic comes back.
#include <gtest/gtest.h>

#include "base/assets.h"
#include "content/loader.h"
#include "content/text_checks.h"
#include "shell/behaviours.h"

namespace lesson {
namespace {

// The real content, with the Arabic of the two Times New Roman typefaces drawn by
// FreeSerif again (the files of their fallbacks in their place).
MemoryAssetStore contentWithFreeSerifArabic(bool freeSerif) {
    MemoryAssetStore store;
    const AssetStore& real = embeddedAssets();
    for (const std::string& p : real.paths()) {
        std::string from = p;
        if (freeSerif && p == "typefaces/Font_5.ttf") from = "typefaces/FreeSerifBold.ttf";
        if (freeSerif && p == "typefaces/Font2_9.ttf") from = "typefaces/FreeSerif.ttf";
        Bytes b = real.find(from);
        store.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    return store;
}

std::string inkErrors(const MemoryAssetStore& store) {
    auto lesson = loadLesson(store, lessonBehaviours());
    if (lesson.isError()) return "the lesson did not load: " + lesson.error().text();
    std::string all;
    for (const Error& e : checkInkCollisions(*lesson.value()).releaseErrors()) all += e.text() + "\n";
    return all;
}

TEST(InkCheck, TheLessonsWordsDoNotCollideInItsFaces) {
    EXPECT_EQ(inkErrors(contentWithFreeSerifArabic(false)), "");
}

TEST(InkCheck, FindsTheWordsFreeSerifDrawsIntoEachOther) {
    const std::string errors = inkErrors(contentWithFreeSerifArabic(true));
    // Words the lesson sets in its key-term face (Font_5); «الاختزال», no longer a key
    // term, stays a fixture of the face itself (tests/text/text_ink_test.cpp).
    for (const char* word : {"\"الزانثوفيل\" in typeface Font_5", "\"الزائدة\" in typeface Font_5",
                             "\"الكربوهيدرات\" in typeface Font_5"})
        EXPECT_NE(errors.find(word), std::string::npos) << word << " in:\n" << errors;
    EXPECT_NE(errors.find("content/summary/pages.json#/timeline/"), std::string::npos) << "each names the text that shows it";
}

}  // namespace
}  // namespace lesson
