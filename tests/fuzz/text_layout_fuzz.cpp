// Fuzz target: text layout and drawing with random Unicode paragraphs. Any
// Unicode scalar value (unassigned ones, controls and marks included: the
// content's UTF-8 decoder admits no surrogate and nothing past U+10FFFF), any
// split into runs, any box,
// any of the embedded typefaces, sizes, alignments, indents and tab stops: the
// engine must lay the block out and draw it without a crash or a sanitizer report.
#include <cairo.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "base/assets.h"
#include "text/draw.h"
#include "text/layout.h"
#include "text/typefaces.h"

using namespace lesson;
using namespace lesson::text;

namespace {

const Typefaces& faces() {
    static std::unique_ptr<Typefaces> loaded = [] {
        auto t = Typefaces::load(embeddedAssets());
        if (t.isError()) __builtin_trap();
        return t.release();
    }();
    return *loaded;
}

Align pickAlign(FuzzedDataProvider& in) {
    return in.PickValueInArray({Align::Start, Align::End, Align::Center, Align::Justify});
}

char32_t pickCodePoint(FuzzedDataProvider& in) {
    // Mostly the scripts the lesson uses, so shaping and bidi paths are reached
    // often; sometimes any scalar value.
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: return in.ConsumeIntegralInRange<char32_t>(0x0600, 0x06FF);
        case 1: return in.ConsumeIntegralInRange<char32_t>(0x20, 0x7E);
        case 2: return in.PickValueInArray<char32_t>({U' ', U'\t', U'.', U':', U'(', U')', U'%', U'\n', 0x200F, 0x202E, 0x0640});
        case 3: return in.ConsumeIntegralInRange<char32_t>(0x0300, 0x036F);
        default: {
            char32_t c = in.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF - 0x800);
            return c >= 0xD800 ? c + 0x800 : c;  // past the surrogates
        }
    }
}

Run pickRun(FuzzedDataProvider& in) {
    static const std::pair<const char*, Weight> kFaces[] = {
        {"Times New Roman", Weight::Bold}, {"Times New Roman", Weight::Normal}, {"Tahoma", Weight::Bold},
        {"Arabic Typesetting", Weight::Normal}, {"Simplified Arabic", Weight::Bold}};
    Run run;
    const auto& face = kFaces[in.ConsumeIntegralInRange<size_t>(0, std::size(kFaces) - 1)];
    run.family = face.first;
    run.weight = face.second;
    run.size = in.ConsumeFloatingPointInRange<double>(0, 200);
    run.lineHeight = in.ConsumeFloatingPointInRange<double>(0, 400);
    run.color = in.ConsumeIntegral<std::uint32_t>() & 0xffffff;
    run.shift = in.ConsumeBool() ? BaselineShift::Subscript : BaselineShift::None;
    run.locale = in.PickValueInArray({"en_US", "ar", "en", ""});
    int length = in.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < length && in.remaining_bytes() > 0; ++i) run.text.push_back(pickCodePoint(in));
    return run;
}

Paragraph pickParagraph(FuzzedDataProvider& in) {
    Paragraph p;
    p.align = pickAlign(in);
    p.lastLineAlign = pickAlign(in);
    p.startIndent = in.ConsumeFloatingPointInRange<double>(0, 300);
    p.endIndent = in.ConsumeFloatingPointInRange<double>(0, 300);
    p.spaceBefore = in.ConsumeFloatingPointInRange<double>(0, 50);
    int stops = in.ConsumeIntegralInRange<int>(0, 3);
    double at = 0;
    for (int i = 0; i < stops; ++i) {
        at += in.ConsumeFloatingPointInRange<double>(0, 300);
        p.tabStops.push_back({pickAlign(in), at});
    }
    int runs = in.ConsumeIntegralInRange<int>(1, 5);
    for (int i = 0; i < runs; ++i) p.runs.push_back(pickRun(in));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    BlockDesc block;
    block.name = "__fuzz_";
    block.kind = in.ConsumeBool() ? Kind::Point : Kind::Paragraph;
    block.lineBreak = block.kind == Kind::Point ? LineBreak::Explicit : LineBreak::ToFit;
    block.valign = in.ConsumeBool() ? VAlign::Middle : VAlign::Top;
    block.width = in.ConsumeFloatingPointInRange<double>(0, 1200);
    block.height = in.ConsumeFloatingPointInRange<double>(0, 800);
    int paragraphs = in.ConsumeIntegralInRange<int>(1, 5);
    for (int i = 0; i < paragraphs; ++i) block.paragraphs.push_back(pickParagraph(in));

    Layout layout = layoutBlock(block, faces());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    drawLayout(cr, layout, faces());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
