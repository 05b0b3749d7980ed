// What the summary teaches where: each page's heading, every key term it marks
// (the dark red bold runs of its prose) with the page that defines it, and the
// checks the build makes of them and of the exercises' review links. The
// contents and the glossary are made from this index when the content is built,
// so they follow every edit of the headings and the prose.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace lesson {

struct Lesson;
class AssetStore;

// A key term as the glossary lists it.
struct GlossaryTerm {
    std::string text;  // as marked on its defining page
    int page = 0;      // the page that defines it
};

struct SummaryIndex {
    std::vector<std::string> headings;  // by page, from page 1
    std::vector<GlossaryTerm> terms;    // every key term once, in glossary order
};

// Reads the summary clip `Summary1_46`: the heading of each page (its text
// named pNNHeading) and its marked terms. A term's defining page is the first
// page where it stands as a definition (its mark followed by a colon), else
// the first page that marks it. Two marks are the same term when they differ
// only in the article «ال» of their words; faults (a page without heading, one
// term marked in two spellings, as «الإنزيم» and «الانزيم») are errors at the
// element that holds the later mark.
ErrorOr<SummaryIndex> indexSummary(const Lesson& lesson);
// The same, read straight from the summary's page texts (summary/pages.json)
// and the run styles, before the lesson is loaded: the build makes the
// contents and the glossary from it.
ErrorOr<SummaryIndex> indexSummaryPages(const AssetStore& store);

// The class records of the contents screen `Contents_114` (the 36 headings in
// two columns, right first, each a button to its page), and of the mark of
// the current page over it (`ContentsMark_117`, one frame per page), as one
// content file; its fixed parts are content/summary/contents-screen.json.
std::string studyRecords(const SummaryIndex& index);
// Where the build puts them among the content files.
inline constexpr const char* kStudyRecordsPath = "summary/study-index.json";

// The glossary's order of two terms: Arabic alphabetical order, the article
// «ال» of each word left out, the forms of hamza on alif read as alif, alif
// maqsura as ya, ta marbuta as ha; terms in other scripts after the Arabic
// ones. True when `a` comes before `b`.
bool glossaryBefore(std::string_view a, std::string_view b);

// Every exercise page's review link (the `Review` children of scene "q1")
// leads to a summary page that exists and on which its key term is written.
ErrorOr<void> checkReviewLinks(const Lesson& lesson);

}  // namespace lesson
