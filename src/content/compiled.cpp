#include "content/compiled.h"

#include <algorithm>
#include <map>

#include "base/bytes.h"
#include "content/behaviour_contract.h"
#include "content/checks.h"
#include "text/typefaces.h"

namespace lesson {

namespace {

using nlohmann::json;

constexpr char kMagic[4] = {'L', 'S', 'N', 'c'};
constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;
// Deeper JSON than any params or args the content writes; a bound for the reader.
constexpr int kMaxJsonDepth = 32;

// ---- writing ----

// JSON values (a class's params, a child's args) as tagged values.
enum class JsonTag : std::uint8_t { Null, False, True, Integer, Unsigned, Float, String, Array, Object };

void writeJson(ByteWriter& w, const json& j) {
    switch (j.type()) {
    case json::value_t::boolean: w.u8(std::uint8_t(j.get<bool>() ? JsonTag::True : JsonTag::False)); return;
    case json::value_t::number_integer: w.u8(std::uint8_t(JsonTag::Integer)); w.u64(std::uint64_t(j.get<std::int64_t>())); return;
    case json::value_t::number_unsigned: w.u8(std::uint8_t(JsonTag::Unsigned)); w.u64(j.get<std::uint64_t>()); return;
    case json::value_t::number_float: w.u8(std::uint8_t(JsonTag::Float)); w.f64(j.get<double>()); return;
    case json::value_t::string: w.u8(std::uint8_t(JsonTag::String)); w.str(j.get_ref<const std::string&>()); return;
    case json::value_t::array:
        w.u8(std::uint8_t(JsonTag::Array));
        w.u32(std::uint32_t(j.size()));
        for (const json& v : j) writeJson(w, v);
        return;
    case json::value_t::object:
        w.u8(std::uint8_t(JsonTag::Object));
        w.u32(std::uint32_t(j.size()));
        for (auto it = j.begin(); it != j.end(); ++it) {
            w.str(it.key());
            writeJson(w, it.value());
        }
        return;
    default: w.u8(std::uint8_t(JsonTag::Null)); return;  // null (content holds no binary values)
    }
}

void writeBlock(ByteWriter& w, const text::BlockDesc& b) {
    w.str(b.name);
    w.f64(b.width);
    w.f64(b.height);
    w.u8(std::uint8_t(b.kind));
    w.u8(std::uint8_t(b.lineBreak));
    w.u8(std::uint8_t(b.valign));
    w.u32(std::uint32_t(b.paragraphs.size()));
    for (const text::Paragraph& p : b.paragraphs) {
        w.u8(std::uint8_t(p.align));
        w.u8(std::uint8_t(p.lastLineAlign));
        for (double v : {p.startIndent, p.firstLineIndent, p.endIndent, p.hangingIndent, p.spaceBefore, p.spaceAfter})
            w.f64(v);
        w.u32(std::uint32_t(p.tabStops.size()));
        for (const text::TabStop& t : p.tabStops) {
            w.u8(std::uint8_t(t.align));
            w.f64(t.position);
        }
        w.u32(std::uint32_t(p.runs.size()));
        for (const text::Run& r : p.runs) {
            w.u32str(r.text);
            w.str(r.family);
            w.u8(std::uint8_t(r.weight));
            w.f64(r.size);
            w.u32(r.color);
            w.f64(r.lineHeight);
            w.u8(std::uint8_t(r.shift));
            w.str(r.locale);
        }
    }
}

class Writer {
public:
    std::vector<std::uint8_t> run(const Lesson& lesson);

private:
    void element(const Element& e);
    void elements(const std::vector<Element>& list) {
        w_.u32(std::uint32_t(list.size()));
        for (const Element& e : list) element(e);
    }

    ByteWriter w_;
    std::map<const text::BlockDesc*, std::uint32_t> blockIndex_;
};

void Writer::element(const Element& e) {
    w_.u8(std::uint8_t(e.kind));
    w_.str(e.name);
    w_.str(e.asset);
    w_.str(e.childClass);
    w_.i32(e.first);
    w_.i32(e.last);
    w_.u32(std::uint32_t(e.keys.size()));
    for (const Keyframe& k : e.keys) {
        w_.i32(k.frame);
        for (double v : {k.x, k.y, k.sx, k.sy, k.rotation, k.opacity, k.ox, k.oy}) w_.f64(v);
        w_.u8(k.easeOut ? 1 : 0);
    }
    w_.u32(e.block ? blockIndex_.at(e.block.get()) : kNoBlock);
    w_.u8(e.label ? 1 : 0);
    if (e.label) {
        w_.str(e.label->target);
        w_.f64(e.label->x);
        w_.f64(e.label->y);
        w_.u8(std::uint8_t(e.label->from));
    }
    writeJson(w_, e.args);
    w_.u32(std::uint32_t(e.offsets.size()));
    for (const auto& [name, d] : e.offsets) {
        w_.str(name);
        w_.f64(d.first);
        w_.f64(d.second);
    }
    w_.u8(e.faceShift ? 1 : 0);
    if (e.faceShift) {
        w_.str(e.faceShift->button);
        for (double v : {e.faceShift->overX, e.faceShift->overY, e.faceShift->downX, e.faceShift->downY}) w_.f64(v);
    }
    w_.str(e.source);
}

std::vector<std::uint8_t> Writer::run(const Lesson& lesson) {
    w_.raw(kMagic, 4);
    w_.u32(kCompiledVersion);
    w_.u64(0);  // the payload's length, once known
    w_.u64(0);  // its checksum
    // The typefaces as the manifest listed them.
    const auto& faces = lesson.typefaces->all();
    w_.u32(std::uint32_t(faces.size()));
    for (const auto& f : faces) {
        w_.str(f->id());
        w_.str(f->family());
        w_.u8(std::uint8_t(f->weight()));
        w_.f64(f->sizeAdjust());
        w_.str(f->fallback() ? f->fallback()->id() : std::string());
        w_.u32(static_cast<std::uint32_t>(f->featureNames().size()));
        for (const std::string& name : f->featureNames()) w_.str(name);
    }
    // Every text block once (elements may share one), in the order first met.
    std::vector<const text::BlockDesc*> blocks;
    auto collect = [&](const std::vector<Element>& list) {
        for (const Element& e : list)
            if (e.block && blockIndex_.emplace(e.block.get(), std::uint32_t(blocks.size())).second)
                blocks.push_back(e.block.get());
    };
    for (const auto& [name, c] : lesson.classes) {
        collect(c.timeline);
        for (const auto& face : c.faces) collect(face);
    }
    w_.u32(std::uint32_t(blocks.size()));
    for (const text::BlockDesc* b : blocks) writeBlock(w_, *b);
    w_.u32(std::uint32_t(lesson.classes.size()));
    for (const auto& [name, c] : lesson.classes) {
        w_.str(c.name);
        w_.str(c.file);
        w_.str(c.source);
        w_.u8(std::uint8_t(c.type));
        w_.str(c.behaviour);
        writeJson(w_, c.params);
        w_.i32(c.frames);
        w_.u32(std::uint32_t(c.scenes.size()));
        for (const SceneDesc& s : c.scenes) {
            w_.str(s.name);
            w_.i32(s.first);
            w_.i32(s.length);
        }
        w_.u32(std::uint32_t(c.typefaces.size()));
        for (const std::string& id : c.typefaces) w_.str(id);
        elements(c.timeline);
        for (const auto& face : c.faces) elements(face);
        for (double v : c.hit) w_.f64(v);
    }
    writeJson(w_, lesson.answerKey);
    const std::size_t payload = w_.size() - kCompiledHeaderSize;
    w_.patchU64(8, payload);
    w_.patchU64(16, compiledChecksum(Bytes(w_.bytes().data() + kCompiledHeaderSize, payload)));
    return w_.release();
}

// ---- reading ----

// The smallest encoding of each kind of item, to bound the counts read.
constexpr std::size_t kMinJson = 1, kMinString = 4, kMinRun = 4 + 4 + 1 + 8 + 4 + 8 + 1 + 4,
                      kMinTab = 1 + 8, kMinParagraph = 2 + 6 * 8 + 4 + 4, kMinKey = 4 + 8 * 8 + 1,
                      kMinElement = 1 + 3 * 4 + 8 + 4 + 4 + 1 + 1 + 4 + 4, kMinScene = 4 + 8,
                      kMinFace = 4 + 4 + 1 + 8 + 4, kMinBlock = 4 + 16 + 3 + 4, kMinOffset = 4 + 16,
                      kMinClass = 3 * 4 + 1 + 4 + 1 + 4 + 4 + 4 + 4 * 4 + 32;

template <typename E>
E readEnum(ByteReader& r, E last) {
    std::uint8_t v = r.u8();
    if (v > std::uint8_t(last)) r.fail();
    return r.ok() ? E(v) : E(0);
}

json readJson(ByteReader& r, int depth) {
    if (depth > kMaxJsonDepth) {
        r.fail();
        return nullptr;
    }
    switch (readEnum(r, JsonTag::Object)) {
    case JsonTag::Null: return nullptr;
    case JsonTag::False: return false;
    case JsonTag::True: return true;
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
            std::string key = r.str();
            o[std::move(key)] = readJson(r, depth + 1);
        }
        return o;
    }
    }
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

class Reader {
public:
    Reader(Bytes payload, const AssetStore& store, const BehaviourContracts& behaviours)
        : r_(payload), store_(store), behaviours_(behaviours) {}

    ErrorOr<std::unique_ptr<Lesson>> run();

private:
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
    std::vector<std::shared_ptr<const text::BlockDesc>> blocks_;
    bool badBlock_ = false;
};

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
    for (std::uint32_t i = 0, n = r_.count(kMinElement); i < n && r_.ok(); ++i) out.push_back(element());
    return out;
}

ErrorOr<std::unique_ptr<Lesson>> Reader::run() {
    auto lesson = std::make_unique<Lesson>();
    std::vector<text::TypefaceEntry> entries(r_.count(kMinFace));
    for (text::TypefaceEntry& f : entries) {
        f.id = r_.str();
        f.family = r_.str();
        f.weight = readEnum(r_, text::Weight::Bold);
        f.sizeAdjust = r_.f64();
        f.fallback = r_.str();
        const std::uint32_t features = r_.u32();
        for (std::uint32_t k = 0; k < features && r_.ok(); ++k) f.features.push_back(r_.str());
    }
    if (!r_.ok()) return cut();
    for (const text::TypefaceEntry& f : entries)
        if (!f.fallback.empty() &&
            std::none_of(entries.begin(), entries.end(), [&](const text::TypefaceEntry& o) { return o.id == f.fallback; }))
            return malformed("typeface " + f.id + " falls back on an unlisted one");
    ErrorOr<std::unique_ptr<text::Typefaces>> faces = text::Typefaces::fromEntries(store_, entries);
    if (faces.isError()) return Error{"", "the compiled content names a typeface the binary lacks: " + faces.error().message};
    lesson->typefaces = faces.release();

    blocks_.resize(r_.count(kMinBlock));
    for (auto& b : blocks_) {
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
        if (!r_.ok()) return badBlock_ ? malformed("an element names a block that is not there") : cut();
        if (c.frames < 1) return malformed("class " + c.name + " has no frame");
        for (const std::string& id : c.typefaces)
            if (!lesson->typefaces->byId(id)) return malformed("class " + c.name + " names typeface " + id);
        if (!c.behaviour.empty()) {
            const BehaviourContract* kind = behaviours_.contract(c.behaviour);
            if (!kind) return malformed("class " + c.name + " has behaviour \"" + c.behaviour + "\", which this program lacks");
            if (kind->readParams) {
                ReadParams params = kind->readParams(c.params);
                if (params.isError())
                    return malformed("class " + c.name + ": params " + params.error().text());
                c.read = params.release();
            }
        }
        for (const auto* list : {&c.timeline, &c.faces[0], &c.faces[1], &c.faces[2]})
            for (const Element& e : *list) {
                if ((e.kind == ElementKind::Art || e.kind == ElementKind::Sound) && !store_.has(e.asset))
                    return malformed("class " + c.name + " names \"" + e.asset + "\", which the binary lacks");
                if ((e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) && !e.block)
                    return malformed("class " + c.name + ": a text without its block");
                if (e.first < 1 || e.last < e.first || e.last > c.frames)
                    return malformed("class " + c.name + ": an element's frames leave the class's");
            }
        std::string name = c.name;
        if (!lesson->classes.emplace(std::move(name), std::move(c)).second)
            return malformed("a class is given twice");
    }
    lesson->answerKey = readJson(r_, 0);
    if (!r_.ok()) return cut();
    if (!r_.atEnd()) return malformed("bytes after the last record");
    if (!lesson->find("LessonRoot")) return malformed("no class LessonRoot");
    // The version and the checksum tie the image to the build that checked its
    // records against each other and against each behaviour's needs; those checks
    // are not made again here (they were a third of this load). Made again are
    // the two that keep the stage from following a name to nothing or building
    // a clip inside itself without end; both are cheap.
    for (ErrorOr<void> check : {checkChildren(*lesson, behaviours_), checkNoSelfContainment(*lesson)})
        if (check.isError()) return malformed(check.error().text());
    lesson->behaviours = &behaviours_;
    return lesson;
}

// ---- comparing ----

std::string blockDifference(const text::BlockDesc& a, const text::BlockDesc& b) {
    if (a.name != b.name || a.width != b.width || a.height != b.height || a.kind != b.kind ||
        a.lineBreak != b.lineBreak || a.valign != b.valign)
        return "the block's box or attributes differ";
    if (a.paragraphs.size() != b.paragraphs.size()) return "the block's paragraphs differ in number";
    for (std::size_t i = 0; i < a.paragraphs.size(); ++i) {
        const text::Paragraph &p = a.paragraphs[i], &q = b.paragraphs[i];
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
    if (bool(a.block) != bool(b.block)) return "one has a block, the other none";
    if (a.block)
        if (std::string d = blockDifference(*a.block, *b.block); !d.empty()) return d;
    if (bool(a.label) != bool(b.label)) return "one has a label, the other none";
    if (a.label && (a.label->target != b.label->target || a.label->x != b.label->x || a.label->y != b.label->y ||
                    a.label->from != b.label->from))
        return "labels differ";
    if (a.args != b.args) return "args differ";
    if (a.offsets != b.offsets) return "offsets differ";
    if (a.faceShift != b.faceShift) return "face shifts differ";
    if (a.source != b.source) return "sources differ";
    return {};
}

std::string listDifference(const std::vector<Element>& a, const std::vector<Element>& b, const std::string& what) {
    if (a.size() != b.size())
        return what + ": " + std::to_string(a.size()) + " elements against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::string d = elementDifference(a[i], b[i]); !d.empty())
            return what + " " + std::to_string(i) + " (" + a[i].source + "): " + d;
    return {};
}

std::string classDifference(const ClassDesc& a, const ClassDesc& b) {
    if (a.file != b.file || a.source != b.source) return "its file or source differs";
    if (a.type != b.type || a.behaviour != b.behaviour) return "its type or behaviour differs";
    if (a.params != b.params) return "its params differ";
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

std::uint64_t compiledChecksum(Bytes payload) { return checksum64(payload); }

std::vector<std::uint8_t> compileLesson(const Lesson& lesson) { return Writer().run(lesson); }

ErrorOr<std::unique_ptr<Lesson>> loadCompiledLesson(Bytes image, const AssetStore& store,
                                                    const BehaviourContracts& behaviours) {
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
    if (image.empty()) return Error{"", std::string("the binary holds no compiled content (") + kCompiledPath + ")"};
    return loadCompiledLesson(image, store, behaviours);
}

std::string lessonDifference(const Lesson& a, const Lesson& b) {
    const auto& fa = a.typefaces->all();
    const auto& fb = b.typefaces->all();
    if (fa.size() != fb.size()) return "the typefaces differ in number";
    for (std::size_t i = 0; i < fa.size(); ++i) {
        const text::Typeface &x = *fa[i], &y = *fb[i];
        const std::string xf = x.fallback() ? x.fallback()->id() : "", yf = y.fallback() ? y.fallback()->id() : "";
        if (x.id() != y.id() || x.family() != y.family() || x.weight() != y.weight() ||
            x.sizeAdjust() != y.sizeAdjust() || xf != yf || x.featureNames() != y.featureNames() ||
            !std::equal(x.bytes().begin(), x.bytes().end(), y.bytes().begin(), y.bytes().end()))
            return "typeface " + x.id() + " differs";
    }
    if (a.classes.size() != b.classes.size())
        return std::to_string(a.classes.size()) + " classes against " + std::to_string(b.classes.size());
    for (const auto& [name, c] : a.classes) {
        const ClassDesc* d = b.find(name);
        if (!d) return "class " + name + " is missing from the second";
        if (std::string diff = classDifference(c, *d); !diff.empty()) return "class " + name + ": " + diff;
    }
    if (a.answerKey != b.answerKey) return "the answer keys differ";
    if (a.behaviours != b.behaviours) return "the behaviours they were checked against differ";
    return {};
}

}  // namespace lesson
