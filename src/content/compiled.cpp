// Reading the compiled image of a checked lesson: the header (magic, version, length,
// checksum) first, then every record, each count and offset bounded by what is left.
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

// ---- reading ----

// The smallest encoding of each kind of item, to bound the counts read.
constexpr std::size_t kMinJson = 1, kMinString = 4, kMinRun = 4 + 4 + 1 + 8 + 4 + 8 + 1 + 4,
                      kMinTab = 1 + 8, kMinParagraph = 2 + 6 * 8 + 4 + 4, kMinKey = 4 + 8 * 8 + 1,
                      kMinElement = 1 + 3 * 4 + 8 + 4 + 4 + 1 + 1 + 4 + 4, kMinScene = 4 + 8,
                      kMinFace = 4 + 4 + 1 + 8 + 4, kMinBlock = 4 + 16 + 3 + 4, kMinOffset = 4 + 16,
                      kMinClass = 3 * 4 + 1 + 4 + 1 + 4 + 4 + 4 + 4 * 4 + 32;

// Reads one byte and accepts it only up to `last`, the highest enumerator the caller allows, so no
// value outside the enum gets into the model. A larger byte marks the reader failed and gives
// E(0), so callers may go on and test r.ok() later. With `std::uint8_t(1)` as `last` it reads a
// flag: 0 and 1 pass, 2 fails.
template <typename E>
E readEnum(ByteReader& r, E last) {
    std::uint8_t v = r.u8();
    if (v > std::uint8_t(last)) r.fail();
    return r.ok() ? E(v) : E(0);
}

// Mirrors writeJson: a tag byte, then what that tag calls for. A failed tag read comes back as
// JsonTag::Null, so the recursion ends there instead of descending on bad data.
json readJson(ByteReader& r, int depth) {
    // The outermost value is at depth 0, so a value inside 32 nested arrays is still read and one
    // inside 33 fails. Without the bound, a chain of array tags could recurse until the stack runs
    // out.
    if (depth > kMaxJsonDepth) {
        r.fail();
        return nullptr;
    }
    switch (readEnum(r, JsonTag::Object)) {
    case JsonTag::Null: return nullptr;
    case JsonTag::False: return false;
    case JsonTag::True: return true;
    // The writer stored the signed value's bits as a u64, and the cast restores them: -1 travels
    // as 0xFFFFFFFFFFFFFFFF and comes back as -1.
    case JsonTag::Integer: return std::int64_t(r.u64());
    case JsonTag::Unsigned: return r.u64();
    case JsonTag::Float: return r.f64();
    case JsonTag::String: return r.str();
    case JsonTag::Array: {
        json a = json::array();
        for (std::uint32_t i = 0, n = r.count(kMinJson); i < n && r.ok(); ++i) a.push_back(readJson(r, depth + 1));
        return a;
    }
    case JsonTag::Object: {
        json o = json::object();
        for (std::uint32_t i = 0, n = r.count(kMinString + kMinJson); i < n && r.ok(); ++i) {
            // The key is taken from the stream before its value because that is the order written.
            // A repeated key is no error; the later value replaces the earlier.
            std::string key = r.str();
            o[std::move(key)] = readJson(r, depth + 1);
        }
        return o;
    }
    }
    // Not reached in practice, since readEnum yields only tags handled above; it gives every path
    // a return value.
    return nullptr;
}

text::BlockDesc readBlock(ByteReader& r) {
    text::BlockDesc b;
    b.name = r.str();
    b.width = r.f64();
    b.height = r.f64();
    b.kind = readEnum(r, text::Kind::Paragraph);
    b.lineBreak = readEnum(r, text::LineBreak::ToFit);
    b.valign = readEnum(r, text::VAlign::Middle);
    std::uint32_t paragraphs = r.count(kMinParagraph);
    b.paragraphs.resize(paragraphs);
    for (text::Paragraph& p : b.paragraphs) {
        // After a failure the remaining paragraphs keep their defaults. The half-filled block
        // never reaches an element, because run() tests the reader before it goes on to the
        // classes.
        if (!r.ok()) break;
        p.align = readEnum(r, text::Align::Justify);
        p.lastLineAlign = readEnum(r, text::Align::Justify);
        for (double* v : {&p.startIndent, &p.firstLineIndent, &p.endIndent, &p.hangingIndent, &p.spaceBefore,
                          &p.spaceAfter})
            *v = r.f64();
        p.tabStops.resize(r.count(kMinTab));
        for (text::TabStop& t : p.tabStops) {
            t.align = readEnum(r, text::Align::Justify);
            t.position = r.f64();
        }
        p.runs.resize(r.count(kMinRun));
        for (text::Run& run : p.runs) {
            if (!r.ok()) break;
            run.text = r.u32str();
            run.family = r.str();
            run.weight = readEnum(r, text::Weight::Bold);
            run.size = r.f64();
            run.color = r.u32();
            run.lineHeight = r.f64();
            run.shift = readEnum(r, text::BaselineShift::Superscript);
            run.locale = r.str();
        }
        // Layout relies on a paragraph having a run.
        if (p.runs.empty()) r.fail();
    }
    if (b.paragraphs.empty()) r.fail();
    return b;
}

// Turns the payload into a Lesson in one forward pass. A failed read is remembered by r_, so the
// record methods return plain values and run() tests r_.ok() before it relies on them. A Reader
// serves a single image, as its position and its block table are used up by run().
class Reader {
public:
    Reader(Bytes payload, const AssetStore& store, const BehaviourContracts& behaviours)
        : r_(payload), store_(store), behaviours_(behaviours) {}

    ErrorOr<std::unique_ptr<Lesson>> run();

private:
    // r_ sees only the payload, so the header's size is added to give a position in the whole
    // image: payload offset 10 is reported as byte 34. The position is where reading stands now,
    // which for checks made after a class was read is the end of that class.
    Error malformed(const std::string& what) const {
        return Error{"", "the compiled content is malformed: " + what + " (at byte " +
                             std::to_string(kCompiledHeaderSize + r_.offset()) + ")"};
    }
    Error cut() const { return malformed("it ends inside a record or holds a value out of range"); }
    std::vector<Element> elements();
    Element element();

    ByteReader r_;
    const AssetStore& store_;
    const BehaviourContracts& behaviours_;
    // Filled before any class is read, since elements refer to blocks by their index here.
    // Elements with the same index share one block object.
    std::vector<std::shared_ptr<const text::BlockDesc>> blocks_;
    // r_ records that it failed but not why; this lets run() tell a bad block index from a cut
    // record.
    bool badBlock_ = false;
};

// Fields must be read in exactly the order Writer::element writes them; the records carry no field
// names, so a change to one side alone shifts everything after it. Optional parts are preceded by
// a flag byte.
Element Reader::element() {
    Element e;
    e.kind = readEnum(r_, ElementKind::Sound);
    e.name = r_.str();
    e.asset = r_.str();
    e.childClass = r_.str();
    e.first = r_.i32();
    e.last = r_.i32();
    e.keys.resize(r_.count(kMinKey));
    for (Keyframe& k : e.keys) {
        k.frame = r_.i32();
        for (double* v : {&k.x, &k.y, &k.sx, &k.sy, &k.rotation, &k.opacity, &k.ox, &k.oy}) *v = r_.f64();
        k.easeOut = readEnum(r_, std::uint8_t(1)) == 1;
    }
    std::uint32_t block = r_.u32();
    // kNoBlock is tested first because it is a mark and not an index. With 5 blocks read, indices
    // 0 to 4 are good, and 5 fails the reader and sets badBlock_.
    if (block != kNoBlock) {
        if (block < blocks_.size()) e.block = blocks_[block];
        else badBlock_ = true, r_.fail();
    }
    if (readEnum(r_, std::uint8_t(1)) == 1) {
        Label l;
        l.target = r_.str();
        l.x = r_.f64();
        l.y = r_.f64();
        l.from = readEnum(r_, LabelSide::Bottom);
        e.label = std::move(l);
    }
    e.args = readJson(r_, 0);
    for (std::uint32_t i = 0, n = r_.count(kMinOffset); i < n && r_.ok(); ++i) {
        std::string name = r_.str();
        // Read into a variable of its own so that the first number of the pair clearly comes off
        // the stream before the second.
        double dx = r_.f64();
        e.offsets[std::move(name)] = {dx, r_.f64()};
    }
    if (readEnum(r_, std::uint8_t(1)) == 1) {
        FaceShift s;
        s.button = r_.str();
        for (double* v : {&s.overX, &s.overY, &s.downX, &s.downY}) *v = r_.f64();
        e.faceShift = std::move(s);
    }
    e.source = r_.str();
    return e;
}

std::vector<Element> Reader::elements() {
    std::vector<Element> out;
    // Grows the list one element at a time and stops at the first failure. The last element may
    // then be incomplete, but run() gives the whole lesson up in that case.
    for (std::uint32_t i = 0, n = r_.count(kMinElement); i < n && r_.ok(); ++i) out.push_back(element());
    return out;
}

// The order is fixed by dependence: typefaces, because classes name them; blocks, because elements
// index them; then classes, and the answer key last. Each stage is tested before the next one uses
// its results.
ErrorOr<std::unique_ptr<Lesson>> Reader::run() {
    auto lesson = std::make_unique<Lesson>();
    std::vector<text::TypefaceEntry> entries(r_.count(kMinFace));
    for (text::TypefaceEntry& f : entries) {
        f.id = r_.str();
        f.family = r_.str();
        f.weight = readEnum(r_, text::Weight::Bold);
        f.sizeAdjust = r_.f64();
        f.fallback = r_.str();
        // This number is not bounded in advance, so nothing is sized by it. The loop appends one
        // name at a time and ends as soon as a read fails.
        const std::uint32_t features = r_.u32();
        for (std::uint32_t k = 0; k < features && r_.ok(); ++k) f.features.push_back(r_.str());
    }
    if (!r_.ok()) return cut();
    // Looked up only after every entry is read, so a typeface may fall back on one listed later.
    // An empty fallback means none.
    for (const text::TypefaceEntry& f : entries)
        if (!f.fallback.empty() &&
            std::none_of(entries.begin(), entries.end(), [&](const text::TypefaceEntry& o) { return o.id == f.fallback; }))
            return malformed("typeface " + f.id + " falls back on an unlisted one");
    ErrorOr<std::unique_ptr<text::Typefaces>> faces = text::Typefaces::fromEntries(store_, entries);
    if (faces.isError()) return Error{"", "the compiled content names a typeface the binary lacks: " + faces.error().message};
    lesson->typefaces = faces.release();

    blocks_.resize(r_.count(kMinBlock));
    for (auto& b : blocks_) {
        // Leaving early keeps null pointers in blocks_, which do no harm because the test after
        // the loop returns before an element can pick one up.
        if (!r_.ok()) break;
        b = std::make_shared<const text::BlockDesc>(readBlock(r_));
    }
    if (!r_.ok()) return cut();

    for (std::uint32_t i = 0, n = r_.count(kMinClass); i < n && r_.ok(); ++i) {
        ClassDesc c;
        c.name = r_.str();
        c.file = r_.str();
        c.source = r_.str();
        c.type = readEnum(r_, ClassType::Button);
        c.behaviour = r_.str();
        c.params = readJson(r_, 0);
        c.frames = r_.i32();
        c.scenes.resize(r_.count(kMinScene));
        for (SceneDesc& s : c.scenes) {
            s.name = r_.str();
            s.first = r_.i32();
            s.length = r_.i32();
        }
        c.typefaces.resize(r_.count(kMinString));
        for (std::string& id : c.typefaces) id = r_.str();
        c.timeline = elements();
        for (auto& face : c.faces) face = elements();
        for (double& v : c.hit) v = r_.f64();
        // One test covers every read of this class. It has to come before the checks below, which
        // would otherwise judge values left over from a failed read and report the wrong cause.
        if (!r_.ok()) return badBlock_ ? malformed("an element names a block that is not there") : cut();
        if (c.frames < 1) return malformed("class " + c.name + " has no frame");
        for (const std::string& id : c.typefaces)
            if (!lesson->typefaces->byId(id)) return malformed("class " + c.name + " names typeface " + id);
        if (!c.behaviour.empty()) {
            // The image holds only the behaviour's name and the raw params. The contract is looked
            // up by that name, and its readParams, where it has one, rebuilds the typed form in
            // c.read; without one, c.read stays unset.
            const BehaviourContract* kind = behaviours_.contract(c.behaviour);
            if (!kind) return malformed("class " + c.name + " has behaviour \"" + c.behaviour + "\", which this program lacks");
            if (kind->readParams) {
                ReadParams params = kind->readParams(c.params);
                if (params.isError())
                    return malformed("class " + c.name + ": params " + params.error().text());
                c.read = params.release();
            }
        }
        // The same element checks run over the timeline and the three button faces, whatever the
        // type of the class.
        for (const auto* list : {&c.timeline, &c.faces[0], &c.faces[1], &c.faces[2]})
            for (const Element& e : *list) {
                if ((e.kind == ElementKind::Art || e.kind == ElementKind::Sound) && !store_.has(e.asset))
                    return malformed("class " + c.name + " names \"" + e.asset + "\", which the binary lacks");
                if ((e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) && !e.block)
                    return malformed("class " + c.name + ": a text without its block");
                // Frames count from 1 and `last` is included. In a class of 10 frames, 1 to 10
                // passes, while 0 to 4, 6 to 5 and 8 to 11 are refused.
                if (e.first < 1 || e.last < e.first || e.last > c.frames)
                    return malformed("class " + c.name + ": an element's frames leave the class's");
            }
        // Copied out first because c is moved from in the very call that needs the name as key.
        std::string name = c.name;
        if (!lesson->classes.emplace(std::move(name), std::move(c)).second)
            return malformed("a class is given twice");
    }
    lesson->answerKey = readJson(r_, 0);
    if (!r_.ok()) return cut();
    // The length and checksum can both be right while the records end early, so leftover bytes are
    // refused here as a sign that reader and writer disagree on the layout.
    if (!r_.atEnd()) return malformed("bytes after the last record");
    if (!lesson->find("LessonRoot")) return malformed("no class LessonRoot");
    // The version and the checksum tie the image to the build that checked its
    // records against each other and against each behaviour's needs; those checks
    // are not made again here (they were a third of this load). Made again are
    // the two that keep the stage from following a name to nothing or building
    // a clip inside itself without end; both are cheap.
    for (ErrorOr<void> check : {checkChildren(*lesson, behaviours_), checkNoSelfContainment(*lesson)})
        if (check.isError()) return malformed(check.error().text());
    // The lesson keeps only the address, so the contracts must outlive it, as the store must.
    lesson->behaviours = &behaviours_;
    return lesson;
}

}  // namespace

std::uint64_t compiledChecksum(Bytes payload) { return checksum64(payload); }

// Tests go from the outside in: size, magic, version, length, checksum, and only then the records.
// The version comes before the length and checksum so that an image of another format is reported
// as such and not as damaged.
ErrorOr<std::unique_ptr<Lesson>> loadCompiledLesson(Bytes image, const AssetStore& store,
                                                    const BehaviourContracts& behaviours) {
    // This also keeps the subtraction below from wrapping around, as sizes are unsigned. An image
    // of exactly 24 bytes passes here with an empty payload.
    if (image.size() < kCompiledHeaderSize)
        return Error{"", "the compiled content is truncated: " + std::to_string(image.size()) +
                             " bytes, less than its header's " + std::to_string(kCompiledHeaderSize)};
    ByteReader header(image.first(kCompiledHeaderSize));
    char magic[4];
    for (char& c : magic) c = char(header.u8());
    if (!std::equal(magic, magic + 4, kMagic)) return Error{"", "this is not compiled lesson content"};
    const std::uint32_t version = header.u32();
    if (version != kCompiledVersion)
        return Error{"", "the compiled content is of format version " + std::to_string(version) +
                             "; this program reads version " + std::to_string(kCompiledVersion)};
    const std::uint64_t length = header.u64(), sum = header.u64();
    const std::size_t have = image.size() - kCompiledHeaderSize;
    // For an image of 100 bytes, `have` is 76: a header giving 80 is called truncated, one giving
    // 60 overlong.
    if (length != have)
        return Error{"", "the compiled content is " + std::string(length > have ? "truncated" : "overlong") +
                             ": its header gives " + std::to_string(length) + " bytes after it, the image holds " +
                             std::to_string(have)};
    Bytes payload = image.subspan(kCompiledHeaderSize);
    if (compiledChecksum(payload) != sum) return Error{"", "the compiled content is damaged: its checksum does not match"};
    return Reader(payload, store, behaviours).run();
}

ErrorOr<std::unique_ptr<Lesson>> loadCompiledLesson(const AssetStore& store, const BehaviourContracts& behaviours) {
    Bytes image = store.find(kCompiledPath);
    // An empty result is taken to mean the image is absent, so an embedded file of zero bytes gets
    // this message too.
    if (image.empty()) return Error{"", std::string("the binary holds no compiled content (") + kCompiledPath + ")"};
    return loadCompiledLesson(image, store, behaviours);
}

}  // namespace lesson
