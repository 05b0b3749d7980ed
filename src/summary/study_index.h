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

// The glossary's order of two terms: Arabic alphabetical order, the article
// «ال» of each word left out, the forms of hamza on alif read as alif, alif
// maqsura as ya, ta marbuta as ha; terms in other scripts after the Arabic
// ones. True when `a` comes before `b`.
bool glossaryBefore(std::string_view a, std::string_view b);

// Every exercise page's review link (the `Review` children of scene "q1")
// leads to a summary page that exists and on which its key term is written.
ErrorOr<void> checkReviewLinks(const Lesson& lesson);

}  // namespace lesson
