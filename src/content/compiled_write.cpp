// Writing a checked lesson as the compiled image the program loads.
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

// ---- writing ----

void writeJson(ByteWriter& w, const json& j) {
    // Every value starts with its tag byte, which tells readJson what follows. Integers keep
    // separate tags for signed and unsigned, so that large unsigned values and negative ones both
    // survive.
    switch (j.type()) {
    // The tag alone carries the value; no byte follows it.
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
        // Each key goes before its value, the order in which readJson takes them. The count
        // written above is of pairs, not of single items.
        for (auto it = j.begin(); it != j.end(); ++it) {
            w.str(it.key());
            writeJson(w, it.value());
        }
        return;
    default: w.u8(std::uint8_t(JsonTag::Null)); return;  // null (content holds no binary values)
    }
}

// The order and width of the fields must match readBlock exactly. A change here needs the same
// change there, and a new kCompiledVersion so that older images are refused.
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

// Builds one image and is then spent: w_ is emptied into the result and blockIndex_ keeps the
// addresses of one lesson's blocks. compileLesson therefore makes a new one for each call.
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
    // Keyed by address, so elements that share a block object share its index, while two equal but
    // separate blocks are written twice. The lesson must stay unchanged while run() is working.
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
    // run() must have collected every block before this; at() throws for one it has not met, so a
    // wrong index is never written.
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
    // Both zeros hold the place until the payload is complete. Magic and version take 4 bytes
    // each, so the length sits at byte 8, the checksum at 16, and the payload starts at 24.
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
        // An empty id stands for no fallback, which is how the reader takes it.
        w_.str(f->fallback() ? f->fallback()->id() : std::string());
        w_.u32(static_cast<std::uint32_t>(f->featureNames().size()));
        for (const std::string& name : f->featureNames()) w_.str(name);
    }
    // Every text block once (elements may share one), in the order first met.
    std::vector<const text::BlockDesc*> blocks;
    // The index offered is the current size of `blocks`, and it is kept only when the address is
    // new. Elements using blocks A, B, A in turn give A index 0 and B index 1, and the third
    // changes nothing.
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
    // The map's key is not written; the reader files each class under c.name, so the two are
    // expected to agree.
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
        // Four lists in a row, each with its own count: the timeline, then the three faces. They
        // are written even when empty, because the reader always expects all four.
        elements(c.timeline);
        for (const auto& face : c.faces) elements(face);
        for (double v : c.hit) w_.f64(v);
    }
    writeJson(w_, lesson.answerKey);
    const std::size_t payload = w_.size() - kCompiledHeaderSize;
    w_.patchU64(8, payload);
    // Computed last, over the bytes after the header only, so filling in the length and the
    // checksum does not alter what is summed. The loader sums the same range.
    w_.patchU64(16, compiledChecksum(Bytes(w_.bytes().data() + kCompiledHeaderSize, payload)));
    return w_.release();
}

}  // namespace

std::vector<std::uint8_t> compileLesson(const Lesson& lesson) { return Writer().run(lesson); }

}  // namespace lesson
