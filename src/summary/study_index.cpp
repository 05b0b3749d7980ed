#include "summary/study_index.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include <memory>
#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "content/model.h"
#include "text/parse.h"
#include "text/styles.h"
#include "text/utf.h"

namespace lesson {

namespace {

constexpr std::string_view kSummaryClass = "Summary1_46";
constexpr std::uint32_t kTermColour = 0x990000;

// Bidirectional marks and embeddings: they steer the order a text is drawn in
// where it stands and are no letters of it.
bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char32_t c) {
    // The bidirectional controls, the tatweel and the Arabic vowel marks.
    return isBidiControl(c) || c == 0x0640 || (c >= 0x064B && c <= 0x0652) || c == 0x0670;
}

// The text with its spaces made single, trimmed, without the characters `drop` names.
template <class Drop>
std::u32string squeezed(std::u32string_view s, Drop drop) {
    std::u32string out;
    for (char32_t c : s) {
        if (drop(c)) continue;
        bool space = c == U' ' || c == U'\t' || c == U'\n' || c == 0x00A0;
        if (space) {
            if (!out.empty() && out.back() != U' ') out.push_back(U' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == U' ') out.pop_back();
    return out;
}

// The text without marks and controls, its spaces made single, trimmed: what
// two spellings of a term are compared and ordered by.
std::u32string plain(std::u32string_view s) { return squeezed(s, isControl); }

// A term as its page writes it (its tatweel, as in «الـ pH», and its vowel
// marks kept), without the embeddings that order it within its sentence.
std::u32string asWritten(std::u32string_view s) { return squeezed(s, isBidiControl); }

// The words of a term with the article «ال» of each left out (a word of more
// than three letters that starts with it).
std::u32string withoutArticles(std::u32string_view term) {
    std::u32string out;
    size_t i = 0;
    while (i < term.size()) {
        size_t end = term.find(U' ', i);
        if (end == std::u32string_view::npos) end = term.size();
        std::u32string_view word = term.substr(i, end - i);
        if (word.size() > 3 && word[0] == 0x0627 && word[1] == 0x0644) word.remove_prefix(2);
        if (!out.empty()) out.push_back(U' ');
        out.append(word);
        i = end + 1;
    }
    return out;
}

// The letters a reader counts as one: the hamza forms on alif as alif, on waw
// and ya as waw and ya, alif maqsura as ya, ta marbuta as ha.
char32_t fold(char32_t c) {
    switch (c) {
    case 0x0622: case 0x0623: case 0x0625: case 0x0671: return 0x0627;
    case 0x0624: return 0x0648;
    case 0x0626: case 0x0649: return 0x064A;
    case 0x0629: return 0x0647;
    default: return c;
    }
}

std::u32string identity(std::u32string_view term) {
    std::u32string s = withoutArticles(term);
    for (char32_t& c : s) c = fold(c);
    return s;
}

// A sort weight: the space first, Arabic letters in their (folded) alphabetical
// order, which is their code point order, then every other character after them.
std::uint32_t weight(char32_t c) {
    if (c == U' ') return 0;
    if (c >= 0x0621 && c <= 0x064A) return 1 + (c - 0x0621);
    return 0x1000 + c;
}

std::u32string decode(std::string_view s) {
    auto d = text::decodeUtf8(s);
    return d ? *d : std::u32string();
}

bool isTerm(const text::Run& r) { return r.weight == text::Weight::Bold && r.color == kTermColour; }

// The summary pages: for each page, the elements of the summary clip shown on it.
struct Text {
    const text::BlockDesc* block;
    std::string source;  // "content/file#/pointer" of its element
};

struct Page {
    int number = 0;
    const text::BlockDesc* heading = nullptr;
    std::vector<Text> texts;             // the page's own texts, in order
    std::vector<const ClassDesc*> held;  // the clips standing on it (viewers, overlays)
};

std::string headingName(int page) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02dHeading", page);
    return name;
}

std::vector<Page> pagesOf(const Lesson& lesson, const ClassDesc& summary) {
    std::vector<Page> pages(summary.frames);
    for (int p = 1; p <= summary.frames; ++p) {
        Page& page = pages[p - 1];
        page.number = p;
        const std::string name = headingName(p);
        for (const Element& e : summary.timeline) {
            if (!e.shownOn(p)) continue;
            if ((e.kind == ElementKind::ArtText || e.kind == ElementKind::Block) && e.block) {
                if (e.name == name) page.heading = e.block.get();
                else page.texts.push_back({e.block.get(), e.source});
            } else if (e.kind == ElementKind::Child && e.first == e.last) {
                if (const ClassDesc* c = lesson.find(e.childClass)) page.held.push_back(c);
            }
        }
    }
    return pages;
}

std::u32string paragraphText(const text::Paragraph& para) {
    std::u32string s;
    for (const text::Run& r : para.runs) s += r.text;
    return s;
}

// Everything written on a page, each paragraph's text plain, one after another.
std::u32string pageText(const Page& page) {
    std::u32string all;
    auto add = [&all](const text::BlockDesc& b) {
        for (const text::Paragraph& para : b.paragraphs) all += plain(paragraphText(para)) + U"\n";
    };
    if (page.heading) add(*page.heading);
    for (const Text& t : page.texts) add(*t.block);
    for (const ClassDesc* c : page.held)
        for (const Element& e : c->timeline)
            if (e.block) add(*e.block);
    return all;
}

}  // namespace

bool glossaryBefore(std::string_view a, std::string_view b) {
    std::u32string ka = identity(plain(decode(a))), kb = identity(plain(decode(b)));
    bool less = std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end(),
                                             [](char32_t x, char32_t y) { return weight(x) < weight(y); });
    bool more = std::lexicographical_compare(kb.begin(), kb.end(), ka.begin(), ka.end(),
                                             [](char32_t x, char32_t y) { return weight(x) < weight(y); });
    if (less || more) return less;
    return a < b;
}

namespace {

ErrorOr<SummaryIndex> indexPages(const std::vector<Page>& pages, const std::string& source) {
    Errors errors;
    SummaryIndex index;
    struct Found {
        std::u32string spelling;  // without articles
        GlossaryTerm term;
        bool defined = false;      // its page is a definition
    };
    std::map<std::u32string, Found> byIdentity;
    std::vector<std::u32string> order;
    for (const Page& page : pages) {
        if (!page.heading) {
            errors.push_back(Error{source, "summary page " + std::to_string(page.number) +
                                                        " has no heading (its text p" +
                                                        (page.number < 10 ? "0" : "") +
                                                        std::to_string(page.number) + "Heading)"});
            index.headings.emplace_back();
        } else {
            std::u32string h;
            for (const text::Paragraph& para : page.heading->paragraphs) h += plain(paragraphText(para));
            index.headings.push_back(text::encodeUtf8(h));
        }
        for (const Text& e : page.texts) {
            for (const text::Paragraph& para : e.block->paragraphs) {
                const std::vector<text::Run>& runs = para.runs;
                for (size_t i = 0; i < runs.size(); ++i) {
                    if (!isTerm(runs[i])) continue;
                    std::u32string mark;
                    size_t j = i;
                    for (; j < runs.size() && isTerm(runs[j]); ++j) mark += runs[j].text;
                    std::u32string after = j < runs.size() ? plain(runs[j].text) : std::u32string();
                    i = j - 1;
                    std::u32string term = asWritten(mark);
                    while (!term.empty() && (term.back() == U':' || term.back() == U'،' || term.back() == U' '))
                        term.pop_back();
                    if (plain(term).empty()) continue;
                    bool definition = plain(mark).back() == U':' || (!after.empty() && after[0] == U':');
                    std::u32string id = identity(plain(term));
                    std::u32string spelling = withoutArticles(plain(term));
                    auto it = byIdentity.find(id);
                    if (it == byIdentity.end()) {
                        byIdentity[id] = {spelling, {text::encodeUtf8(term), page.number}, definition};
                        order.push_back(id);
                        continue;
                    }
                    Found& f = it->second;
                    if (f.spelling != spelling) {
                        errors.push_back(Error{e.source, "the key term «" + text::encodeUtf8(term) +
                                                              "» is marked as «" + f.term.text + "» on page " +
                                                              std::to_string(f.term.page) +
                                                              ": one term is written one way everywhere"});
                        continue;
                    }
                    if (definition && !f.defined) {
                        f.term = {text::encodeUtf8(term), page.number};
                        f.defined = true;
                    }
                }
            }
        }
    }
    if (!errors.empty()) return errors;
    for (const std::u32string& id : order) index.terms.push_back(byIdentity[id].term);
    std::stable_sort(index.terms.begin(), index.terms.end(),
                     [](const GlossaryTerm& a, const GlossaryTerm& b) { return glossaryBefore(a.text, b.text); });
    return index;
}

}  // namespace

ErrorOr<SummaryIndex> indexSummary(const Lesson& lesson) {
    const ClassDesc* summary = lesson.find(kSummaryClass);
    if (!summary) return Error{"content", "no summary clip " + std::string(kSummaryClass)};
    return indexPages(pagesOf(lesson, *summary), summary->source);
}

ErrorOr<SummaryIndex> indexSummaryPages(const AssetStore& store) {
    const std::string path = "summary/pages.json", where = "content/" + path;
    auto styles = text::Styles::parse(nlohmann::json::parse(store.text("text/styles.json"), nullptr, false));
    if (styles.isError()) return styles.releaseErrors();
    nlohmann::json doc = nlohmann::json::parse(store.text(path), nullptr, false);
    if (!doc.is_object() || !doc.contains("timeline") || !doc["timeline"].is_array())
        return Error{where, "not a timeline file"};
    const nlohmann::json& timeline = doc["timeline"];
    // Blocks kept in one list so that the pages may point into it.
    std::vector<std::unique_ptr<text::BlockDesc>> blocks;
    std::vector<std::pair<const nlohmann::json*, size_t>> texts;  // element, its index in the timeline
    int last = 0;
    for (size_t i = 0; i < timeline.size(); ++i) {
        const nlohmann::json& e = timeline[i];
        const nlohmann::json frames = e.is_object() ? e.value("frames", nlohmann::json()) : nlohmann::json();
        if (frames.is_array() && frames.size() == 2 && frames[1].is_number_integer())
            last = std::max(last, frames[1].get<int>());
        if (e.is_object() && (e.contains("artText") || e.contains("block"))) texts.push_back({&e, i});
    }
    std::vector<Page> pages(last);
    for (int p = 1; p <= last; ++p) pages[p - 1].number = p;
    Errors errors;
    for (const auto& [e, i] : texts) {
        const nlohmann::json& b = e->contains("artText") ? (*e)["artText"] : (*e)["block"];
        const std::string at = where + "#/timeline/" + std::to_string(i);
        auto block = text::parseBlock(b, styles.value());
        if (block.isError()) {
            errors.push_back(block.error().within(at));
            continue;
        }
        const nlohmann::json frames = e->value("frames", nlohmann::json());
        if (!frames.is_array() || frames.size() != 2 || frames[0] != frames[1] || !frames[0].is_number_integer())
            continue;  // a text of several pages is no page's own
        int p = frames[0].get<int>();
        if (p < 1 || p > last) continue;
        blocks.push_back(std::make_unique<text::BlockDesc>(block.release()));
        Page& page = pages[p - 1];
        if (e->value("name", std::string()) == headingName(p)) page.heading = blocks.back().get();
        else page.texts.push_back({blocks.back().get(), at});
    }
    if (!errors.empty()) return errors;
    return indexPages(pages, where);
}

ErrorOr<void> checkReviewLinks(const Lesson& lesson) {
    const ClassDesc* summary = lesson.find(kSummaryClass);
    const ClassDesc* root = lesson.find("LessonRoot");
    if (!summary || !root) return {};
    std::vector<Page> pages = pagesOf(lesson, *summary);
    std::vector<std::u32string> texts;
    for (const Page& p : pages) texts.push_back(pageText(p));
    Errors errors;
    // The key terms the summary marks, by identity.
    std::set<std::u32string> marked;
    if (auto index = indexPages(pages, summary->source); !index.isError())
        for (const GlossaryTerm& t : index.value().terms) marked.insert(identity(plain(decode(t.text))));
    for (const Element& e : root->timeline) {
        if (e.kind != ElementKind::Child || e.name != "Review" || !e.args.is_object()) continue;
        int page = e.args.value("page", 0);
        std::string term = e.args.value("term", std::string());
        const ClassDesc* link = lesson.find(e.childClass);
        if (page < 1 || page > int(pages.size()) || (link && page >= link->frames)) {
            errors.push_back(Error{e.source + "/args/page", "the review link leads to summary page " +
                                                                 std::to_string(page) + ", which the summary lacks"});
            continue;
        }
        if (!marked.count(identity(plain(decode(term)))))
            errors.push_back(Error{e.source + "/args/term", "the key term «" + term +
                                                                "» is marked on no summary page: mark it where it is taught"});
        else if (texts[page - 1].find(plain(decode(term))) == std::u32string::npos)
            errors.push_back(Error{e.source + "/args/term", "the key term «" + term + "» is not written on summary page " +
                                                                std::to_string(page) + " that the question leads to"});
    }
    return errors;
}

}  // namespace lesson
