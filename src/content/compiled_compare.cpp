// Comparing two lessons record for record: the compiled image against the JSON it was made from.
#include "content/compiled.h"

#include <algorithm>
#include <map>

#include "base/bytes.h"
#include "content/behaviour_contract.h"
#include "content/checks.h"
#include "content/compiled_format.h"
#include "text/typefaces.h"

namespace lesson {

namespace {

using nlohmann::json;
using namespace compiled_format;

// ---- comparing ----

std::string blockDifference(const text::BlockDesc& a, const text::BlockDesc& b) {
    // Numbers are compared exactly, with no tolerance, because the image carries doubles as they
    // are and a round trip should change nothing. A NaN would be reported as a difference, since
    // it is unequal even to itself.
    if (a.name != b.name || a.width != b.width || a.height != b.height || a.kind != b.kind ||
        a.lineBreak != b.lineBreak || a.valign != b.valign)
        return "the block's box or attributes differ";
    // Sizes are compared before elements, here and for each list below, so that one index can
    // serve both sides without running past the shorter.
    if (a.paragraphs.size() != b.paragraphs.size()) return "the block's paragraphs differ in number";
    for (std::size_t i = 0; i < a.paragraphs.size(); ++i) {
        const text::Paragraph &p = a.paragraphs[i], &q = b.paragraphs[i];
        // Paragraphs and runs are numbered from 1 in the messages, so index 0 reads "paragraph 1:
        // ".
        std::string at = "paragraph " + std::to_string(i + 1) + ": ";
        if (p.align != q.align || p.lastLineAlign != q.lastLineAlign || p.startIndent != q.startIndent ||
            p.firstLineIndent != q.firstLineIndent || p.endIndent != q.endIndent || p.hangingIndent != q.hangingIndent ||
            p.spaceBefore != q.spaceBefore || p.spaceAfter != q.spaceAfter)
            return at + "its attributes differ";
        if (p.tabStops.size() != q.tabStops.size()) return at + "its tab stops differ";
        for (std::size_t t = 0; t < p.tabStops.size(); ++t)
            if (p.tabStops[t].align != q.tabStops[t].align || p.tabStops[t].position != q.tabStops[t].position)
                return at + "its tab stops differ";
        if (p.runs.size() != q.runs.size()) return at + "its runs differ in number";
        for (std::size_t k = 0; k < p.runs.size(); ++k) {
            const text::Run &r = p.runs[k], &s = q.runs[k];
            if (r.text != s.text) return at + "run " + std::to_string(k + 1) + ": its text differs";
            if (r.family != s.family || r.weight != s.weight || r.size != s.size || r.color != s.color ||
                r.lineHeight != s.lineHeight || r.shift != s.shift || r.locale != s.locale)
                return at + "run " + std::to_string(k + 1) + ": its style differs";
        }
    }
    return {};
}

// Returns at the first difference, so the order of the tests decides which one is named when
// several exist. An empty string means the two are the same; the callers rely on that.
std::string elementDifference(const Element& a, const Element& b) {
    if (a.kind != b.kind) return "kinds differ";
    if (a.name != b.name || a.asset != b.asset || a.childClass != b.childClass) return "names differ";
    if (a.first != b.first || a.last != b.last) return "frames differ";
    if (a.keys.size() != b.keys.size()) return "keys differ in number";
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        const Keyframe &k = a.keys[i], &l = b.keys[i];
        if (k.frame != l.frame || k.x != l.x || k.y != l.y || k.sx != l.sx || k.sy != l.sy || k.rotation != l.rotation ||
            k.opacity != l.opacity || k.ox != l.ox || k.oy != l.oy || k.easeOut != l.easeOut)
            return "key " + std::to_string(i + 1) + " differs";
    }
    // Presence is compared first. Once both sides agree, testing a.block alone is enough to
    // dereference both, and the label below is handled in the same way.
    if (bool(a.block) != bool(b.block)) return "one has a block, the other none";
    // The blocks are compared by content and not by pointer, because each lesson holds its own
    // copies.
    if (a.block)
        if (std::string d = blockDifference(*a.block, *b.block); !d.empty()) return d;
    if (bool(a.label) != bool(b.label)) return "one has a label, the other none";
    if (a.label && (a.label->target != b.label->target || a.label->x != b.label->x || a.label->y != b.label->y ||
                    a.label->from != b.label->from))
        return "labels differ";
    // JSON equality compares numbers by value, not by stored type: 1 and 1.0 count as equal, so a
    // number that came back under another tag would not show here.
    if (a.args != b.args) return "args differ";
    if (a.offsets != b.offsets) return "offsets differ";
    if (a.faceShift != b.faceShift) return "face shifts differ";
    if (a.source != b.source) return "sources differ";
    return {};
}

// `what` names the list in the message. Elements are numbered from 0, unlike keys and paragraphs:
// "timeline 3" is the fourth element. The element's source is added so that it can be found in the
// content.
std::string listDifference(const std::vector<Element>& a, const std::vector<Element>& b, const std::string& what) {
    if (a.size() != b.size())
        return what + ": " + std::to_string(a.size()) + " elements against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::string d = elementDifference(a[i], b[i]); !d.empty())
            return what + " " + std::to_string(i) + " (" + a[i].source + "): " + d;
    return {};
}

// The name is not compared, as lessonDifference has already paired the two classes by it. Cheap
// whole-class fields come first, then the timeline and the faces element by element.
std::string classDifference(const ClassDesc& a, const ClassDesc& b) {
    if (a.file != b.file || a.source != b.source) return "its file or source differs";
    if (a.type != b.type || a.behaviour != b.behaviour) return "its type or behaviour differs";
    if (a.params != b.params) return "its params differ";
    // Only whether the params were read is compared, not the result. The loader derives that
    // result from the raw params, which are known to be equal by this point.
    if (bool(a.read) != bool(b.read)) return "its params were read in one, not in the other";
    if (a.frames != b.frames) return "its frames differ";
    if (a.scenes.size() != b.scenes.size()) return "its scenes differ";
    for (std::size_t i = 0; i < a.scenes.size(); ++i)
        if (a.scenes[i].name != b.scenes[i].name || a.scenes[i].first != b.scenes[i].first ||
            a.scenes[i].length != b.scenes[i].length)
            return "its scenes differ";
    if (a.typefaces != b.typefaces) return "its typefaces differ";
    if (a.hit != b.hit) return "its hit area differs";
    if (std::string d = listDifference(a.timeline, b.timeline, "timeline"); !d.empty()) return d;
    for (Face f : {Face::Up, Face::Over, Face::Down})
        if (std::string d = listDifference(a.faces[int(f)], b.faces[int(f)], std::string("face ") + faceName(f));
            !d.empty())
            return d;
    return {};
}

}  // namespace

// Expects both lessons to have their typefaces set, since they are dereferenced at once. Typefaces
// are compared by position, so the same set in another order counts as a difference.
std::string lessonDifference(const Lesson& a, const Lesson& b) {
    const auto& fa = a.typefaces->all();
    const auto& fb = b.typefaces->all();
    if (fa.size() != fb.size()) return "the typefaces differ in number";
    for (std::size_t i = 0; i < fa.size(); ++i) {
        const text::Typeface &x = *fa[i], &y = *fb[i];
        // Fallbacks are compared by id because the pointers lead into each lesson's own typefaces.
        // No fallback becomes an empty string, so none on one side against one on the other still
        // differs.
        const std::string xf = x.fallback() ? x.fallback()->id() : "", yf = y.fallback() ? y.fallback()->id() : "";
        if (x.id() != y.id() || x.family() != y.family() || x.weight() != y.weight() ||
            x.sizeAdjust() != y.sizeAdjust() || xf != yf || x.featureNames() != y.featureNames() ||
            !std::equal(x.bytes().begin(), x.bytes().end(), y.bytes().begin(), y.bytes().end()))
            return "typeface " + x.id() + " differs";
    }
    // With equal counts, finding each of a's names in b proves the name sets equal, so no second
    // pass from b is needed. For {A, B} against {A, C} the counts agree and B is then reported
    // missing.
    if (a.classes.size() != b.classes.size())
        return std::to_string(a.classes.size()) + " classes against " + std::to_string(b.classes.size());
    for (const auto& [name, c] : a.classes) {
        const ClassDesc* d = b.find(name);
        if (!d) return "class " + name + " is missing from the second";
        if (std::string diff = classDifference(c, *d); !diff.empty()) return "class " + name + ": " + diff;
    }
    if (a.answerKey != b.answerKey) return "the answer keys differ";
    // This compares addresses: both lessons must refer to the very same contracts object, and an
    // equal copy would be reported as different.
    if (a.behaviours != b.behaviours) return "the behaviours they were checked against differ";
    return {};
}

}  // namespace lesson
