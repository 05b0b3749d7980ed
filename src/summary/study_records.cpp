// The class records of the contents and the glossary screens, written from
// the summary's index when the content is built.
#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "summary/study_index.h"
#include "text/utf.h"

namespace lesson {

namespace {

// Shifts each decimal digit into the block that begins at U+0660, so 36 becomes U+0663 U+0666. It
// expects n to be zero or more: a minus sign would be shifted like a digit.
std::string arabicDigits(int n) {
    std::u32string s;
    for (char c : std::to_string(n)) s.push_back(U'\u0660' + (c - '0'));
    return text::encodeUtf8(s);
}

// Every paragraph is laid out left to right, so a heading or a term is stored
// inside a right-to-left embedding, as the summary's own texts are: its words
// then read from the right also when a Latin word stands among them («درجة الـ pH»).
std::string readFromTheRight(const std::string& text) { return "\u202B" + text + "\u202C"; }

nlohmann::json artText(const std::string& name, double width, const std::string& align, const std::string& style,
                       const std::string& text) {
    // The JSON library turns a braced list into an object when each element is a pair that begins
    // with a string, and into an array otherwise. The extra braces round the paragraph and the run
    // therefore matter: they make one-element lists that hold an object.
    return {{"name", name},
            {"box", {width, 26}},
            {"kind", "paragraph"},
            {"lineBreak", "toFit"},
            {"verticalAlign", "top"},
            {"columnCount", "1"},
            {"paragraphs", {{{"align", align}, {"runs", {{{"style", style}, {"text", text}}}}}}}};
}

// The contents' grid: two columns of entries, the right one read first.
constexpr double kColumnRight = 528, kColumnLeft = 36;
constexpr double kFirstRow = 72, kRowPitch = 33;
constexpr int kGlossaryColumns = 3, kGlossaryRows = 18;
constexpr double kGlossaryRight = 684, kGlossaryWidth = 304, kGlossaryGap = 16;

}  // namespace

// Each heading or term gives a button child, two texts and a link record. The button's name is
// what ties the child to its link, so both are written from the same control string.
std::string studyRecords(const SummaryIndex& index) {
    const int pages = int(index.headings.size());
    // Rounded up, so the right column takes the extra entry: 35 pages give 18 and 17. With no
    // pages this is 0, but then the loop that takes a remainder by it does not run.
    const int perColumn = (pages + 1) / 2;
    nlohmann::json timeline = nlohmann::json::array({{{"include", "summary/contents-screen.json"}},
                                                     {{"child", "mark"}, {"class", "ContentsMark_117"}, {"at", {0, 0}}}});
    nlohmann::json links = nlohmann::json::array();
    nlohmann::json marks = nlohmann::json::array();
    for (int p = 1; p <= pages; ++p) {
        double x = p <= perColumn ? kColumnRight : kColumnLeft;
        // Page 20 of 36 stands in the left column at row 19 % 18 = 1, so y = 72 + 33 = 105.
        double y = kFirstRow + ((p - 1) % perColumn) * kRowPitch;
        char id[16];
        std::snprintf(id, sizeof id, "%02d", p);
        const std::string control = std::string("e") + id;
        timeline.push_back({{"child", control}, {"class", "ContentsEntry_116"}, {"at", {x, y}}});
        timeline.push_back({{"name", std::string("contentsHeading") + id},
                            {"artText", artText(std::string("contentsHeading") + id, 388, "end", "contentsEntry",
                                                readFromTheRight(index.headings[p - 1]))},
                            {"at", {x + 62, y + 3}}});
        timeline.push_back({{"name", std::string("contentsPage") + id},
                            {"artText", artText(std::string("contentsPage") + id, 44, "start", "contentsPage",
                                                arabicDigits(p))},
                            {"at", {x + 10, y + 3}}});
        links.push_back({{"control", control}, {"page", p}, {"frame", 1}});
        // The mark for page p is shown on frame p alone, at the same place as that page's entry,
        // so the screen can mark an entry by sending the clip to the page's number.
        marks.push_back({{"art", "summary/art/contents-mark.svg"}, {"frames", {p, p}}, {"at", {x, y}}});
    }
    // The progress line names the page the contents were opened from.
    marks.push_back({{"include", "summary/study-progress.json"}});
    // The glossary: three columns of terms a page, the right one read first.
    const int perGlossaryPage = kGlossaryColumns * kGlossaryRows;
    // Rounds up to whole pages of 54: 54 terms take one frame, 55 take two. With no terms the clip
    // keeps one frame for its fixed parts.
    const int glossaryPages = std::max(1, int(index.terms.size() + perGlossaryPage - 1) / perGlossaryPage);
    nlohmann::json glossary = nlohmann::json::array({{{"include", "summary/glossary-screen.json"}}});
    nlohmann::json termLinks = nlohmann::json::array();
    for (size_t i = 0; i < index.terms.size(); ++i) {
        const GlossaryTerm& t = index.terms[i];
        // With i = 74 the term falls on frame 2 at position 20, which is one column in from the
        // right and row 2: x = 684 - 320 = 364 and y = 72 + 66 = 138. The column must come from
        // whole-number division, or x would drift within a column.
        int frame = int(i) / perGlossaryPage + 1, at = int(i) % perGlossaryPage;
        double x = kGlossaryRight - (at / kGlossaryRows) * (kGlossaryWidth + kGlossaryGap);
        double y = kFirstRow + (at % kGlossaryRows) * kRowPitch;
        char id[32];
        std::snprintf(id, sizeof id, "%03zu", i + 1);
        const std::string control = std::string("g") + id;
        glossary.push_back({{"child", control}, {"class", "GlossaryEntry_120"}, {"frames", {frame, frame}}, {"at", {x, y}}});
        glossary.push_back({{"name", std::string("glossaryTerm") + id},
                            {"frames", {frame, frame}},
                            {"artText", artText(std::string("glossaryTerm") + id, 250, "end", "contentsEntry", readFromTheRight(t.text))},
                            {"at", {x + 48, y + 3}}});
        glossary.push_back({{"name", std::string("glossaryPage") + id},
                            {"frames", {frame, frame}},
                            {"artText", artText(std::string("glossaryPage") + id, 44, "start", "contentsPage",
                                                arabicDigits(t.page))},
                            {"at", {x + 4, y + 3}}});
        termLinks.push_back({{"control", control}, {"page", t.page}, {"frame", frame}});
    }
    nlohmann::json classes = nlohmann::json::array();
    classes.push_back({{"class", "Contents_114"},
                       {"type", "clip"},
                       {"behaviour", "StudyIndex"},
                       {"params", {{"links", links}}},
                       {"frames", 1},
                       {"typefaces", {"Font_5"}},
                       {"timeline", timeline}});
    classes.push_back({{"class", "ContentsMark_117"},
                       {"type", "clip"},
                       {"frames", pages},
                       {"typefaces", {"Font_6"}},
                       {"timeline", marks}});
    // Paged is set even when the terms fit one frame, so the glossary must have its P and N
    // buttons in either case.
    classes.push_back({{"class", "Glossary_115"},
                       {"type", "clip"},
                       {"behaviour", "StudyIndex"},
                       {"params", {{"links", termLinks}, {"paged", true}}},
                       {"frames", glossaryPages},
                       {"typefaces", {"Font_5", "Font_6"}},
                       {"timeline", glossary}});
    // Object keys come out sorted, so the same index gives the same text. The dump throws if a
    // string is not valid UTF-8.
    return nlohmann::json({{"classes", classes}}).dump(1) + "\n";
}

}  // namespace lesson
