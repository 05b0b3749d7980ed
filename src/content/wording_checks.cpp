#include "content/wording_checks.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "content/model.h"
#include "text/utf.h"

namespace lesson {

namespace {

const char* const kGlossary = "text/glossary.json";

bool isMark(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0640;  // harakat, tanween, dagger alif, tatweel
}

bool isArabicLetter(char32_t c) { return (c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3); }

bool isWordChar(char32_t c) {
    return isArabicLetter(c) || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0x0660 && c <= 0x0669) || c == 0x00B2 || c == 0x00B3 || c == 0x00B9 || (c >= 0x2070 && c <= 0x208F);
}

// A text without its marks, so that no check is passed by a vowel sign or a
// tatweel added or left out. The glossary compares these: a hamza is a letter
// of the term («الاثنى عشر», not «الإثنى عشر»).
std::u32string unmarked(std::u32string_view text) {
    std::u32string out;
    for (char32_t c : text)
        if (!isMark(c)) out += c;
    return out;
}

// The letters of a text as the echo check reads them: also the alifs that
// carry a hamza or madda read as bare alif, so a question's sentence copied
// with a hamza dropped or added is still the same sentence.
std::u32string folded(std::u32string_view text) {
    std::u32string out = unmarked(text);
    for (char32_t& c : out)
        if (c == U'أ' || c == U'إ' || c == U'آ' || c == U'ٱ') c = U'ا';
    return out;
}

std::u32string decoded(const std::string& s) { return text::decodeUtf8(s).value_or(std::u32string()); }

std::string inQuotes(std::u32string_view s) { return "«" + text::encodeUtf8(s) + "»"; }

// A text's paragraphs, each its runs' text one after the other.
std::vector<std::u32string> paragraphsOf(const text::BlockDesc& b) {
    std::vector<std::u32string> out;
    for (const text::Paragraph& p : b.paragraphs) {
        std::u32string s;
        for (const text::Run& r : p.runs) s += r.text;
        out.push_back(std::move(s));
    }
    return out;
}

bool hasText(const Element& e) { return (e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) && e.block; }

// Every text element of a class: its timeline and each face of a button.
template <class F>
void eachText(const ClassDesc& c, F&& f) {
    for (const Element& e : c.timeline)
        if (hasText(e)) f(e);
    for (const auto& face : c.faces)
        for (const Element& e : face)
            if (hasText(e)) f(e);
}

const char* key(const Element& e) { return e.kind == ElementKind::Block ? "/block" : "/artText"; }

struct Term {
    std::u32string chosen;
    std::vector<std::u32string> rejected;  // unmarked
};

// Proclitics that may stand glued before a word: a rejected variant is found
// after them as it is found after a space.
const std::set<std::u32string> kProclitics = {U"",    U"و",   U"ف",   U"ب",   U"ل",   U"ك",   U"ال",
                                              U"وال", U"فال", U"بال", U"كال", U"لل",  U"ولل", U"فلل"};

// Whether `variant` stands in `text` as whole words (both unmarked).
bool standsIn(const std::u32string& text, const std::u32string& variant) {
    for (size_t at = text.find(variant); at != std::u32string::npos; at = text.find(variant, at + 1)) {
        size_t end = at + variant.size();
        if (end < text.size() && isWordChar(text[end]) && isWordChar(variant.back())) continue;
        size_t start = at;
        while (start > 0 && isWordChar(text[start - 1])) --start;
        if (!isWordChar(variant.front()) || kProclitics.count(text.substr(start, at - start))) return true;
    }
    return false;
}

ErrorOr<std::vector<Term>> readGlossary(const AssetStore& store) {
    const std::string where = std::string("content/") + kGlossary;
    if (!store.has(kGlossary)) return Error{where, "missing: the glossary of the lesson's terms"};
    nlohmann::json doc = nlohmann::json::parse(store.text(kGlossary), nullptr, false);
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("terms") || !doc["terms"].is_array())
        return Error{where, "not an object with one key \"terms\" holding an array"};
    std::vector<Term> terms;
    Errors errors;
    std::set<std::u32string> seen;
    for (size_t i = 0; i < doc["terms"].size(); ++i) {
        const nlohmann::json& t = doc["terms"][i];
        const std::string at = where + "#/terms/" + std::to_string(i);
        bool ok = t.is_object() && t.contains("term") && t["term"].is_string() && t.contains("rejected") &&
                  t["rejected"].is_array() && !t["rejected"].empty();
        for (auto it = t.begin(); ok && it != t.end(); ++it)
            ok = it.key() == "term" || it.key() == "rejected" || (it.key() == "why" && it->is_string());
        for (const nlohmann::json& r : ok ? t["rejected"] : nlohmann::json::array()) ok = ok && r.is_string();
        if (!ok) {
            errors.push_back(Error{at, "a term is {\"term\": text, \"rejected\": [text, ...], \"why\"?: text}"});
            continue;
        }
        Term term{decoded(t["term"].get<std::string>()), {}};
        for (const nlohmann::json& r : t["rejected"]) {
            std::u32string v = unmarked(decoded(r.get<std::string>()));
            if (v.empty() || !seen.insert(v).second)
                errors.push_back(Error{at, "rejected variant " + inQuotes(v) + " is empty or listed twice"});
            else if (standsIn(unmarked(term.chosen), v))
                errors.push_back(Error{at, "the chosen term " + inQuotes(term.chosen) + " holds its own rejected variant " + inQuotes(v)});
            term.rejected.push_back(std::move(v));
        }
        terms.push_back(std::move(term));
    }
    if (!errors.empty()) return errors;
    return terms;
}

// The question pages' stems: every text of an exercise's question clip but
// its choices (the block of five paragraphs), as one run of words.
struct Stem {
    std::string page;
    std::vector<std::u32string> words;
};

std::vector<Stem> stemsOf(const Lesson& lesson) {
    std::vector<Stem> out;
    for (const auto& [name, c] : lesson.classes) {
        if (c.behaviour != "QuestionPage") continue;
        Stem s{name, {}};
        eachText(c, [&](const Element& e) {
            if (e.block->paragraphs.size() == 5) return;
            for (const std::u32string& p : paragraphsOf(*e.block))
                for (std::u32string& w : comparableWords(p)) s.words.push_back(std::move(w));
        });
        out.push_back(std::move(s));
    }
    return out;
}

// The summary's classes: the summary screen and all it places, its overlays
// and picture viewers among them.
std::set<const ClassDesc*> summaryClasses(const Lesson& lesson) {
    std::set<const ClassDesc*> found;
    std::vector<const ClassDesc*> todo;
    for (const auto& [name, c] : lesson.classes)
        if (c.behaviour == "SummaryScreen") todo.push_back(&c);
    while (!todo.empty()) {
        const ClassDesc* c = todo.back();
        todo.pop_back();
        if (!found.insert(c).second) continue;
        for (const Element& e : c->timeline)
            if (e.kind == ElementKind::Child)
                if (const ClassDesc* child = lesson.find(e.childClass)) todo.push_back(child);
    }
    return found;
}

std::u32string joined(const std::vector<std::u32string>& words, size_t from, size_t count) {
    std::u32string s;
    for (size_t i = from; i < from + count; ++i) s += (i > from ? U" " : U"") + words[i];
    return s;
}

}  // namespace

std::vector<std::u32string> comparableWords(std::u32string_view text) {
    std::vector<std::u32string> words;
    std::u32string word;
    auto flush = [&] {
        if (!word.empty()) {
            if (word.back() == U'ي') word.back() = U'ى';
            words.push_back(word);
        }
        word.clear();
    };
    for (char32_t c : folded(text)) {
        if (isWordChar(c)) word += c;
        else flush();
    }
    flush();
    return words;
}

ErrorOr<void> checkWording(const Lesson& lesson, const AssetStore& store) {
    Errors errors;
    ErrorOr<std::vector<Term>> glossary = readGlossary(store);
    if (glossary.isError()) return glossary.errors();
    for (const auto& [name, c] : lesson.classes)
        eachText(c, [&](const Element& e) {
            for (const std::u32string& p : paragraphsOf(*e.block)) {
                std::u32string text = unmarked(p);
                for (const Term& t : glossary.value())
                    for (const std::u32string& v : t.rejected)
                        if (standsIn(text, v))
                            errors.push_back(Error{e.source + key(e), "writes " + inQuotes(v) + " where the lesson's term is " +
                                                                          inQuotes(t.chosen) + " (" + kGlossary + ")"});
            }
        });

    // Every run of kEchoRun words of every stem, and the stem it comes from.
    std::map<std::u32string, std::string> runs;
    for (const Stem& s : stemsOf(lesson))
        for (size_t i = 0; i + kEchoRun <= s.words.size(); ++i) runs.emplace(joined(s.words, i, kEchoRun), s.page);
    for (const ClassDesc* c : summaryClasses(lesson))
        eachText(*c, [&](const Element& e) {
            for (const std::u32string& p : paragraphsOf(*e.block)) {
                std::vector<std::u32string> words = comparableWords(p);
                for (size_t i = 0; i + kEchoRun <= words.size(); ++i) {
                    auto hit = runs.find(joined(words, i, kEchoRun));
                    if (hit == runs.end()) continue;
                    errors.push_back(Error{e.source + key(e), "repeats " + inQuotes(hit->first) + " of the question of " +
                                                                  hit->second + ": teach the idea in other words"});
                    break;
                }
            }
        });
    return errors;
}

}  // namespace lesson
