/*
 * Turns the JSON manifest into entries, makes one Typeface per entry and decides which face draws
 * a character. Typefaces::load reads the manifest and hands the entries to fromEntries, which
 * checks each face's bytes and links the fallbacks once all faces exist. The FreeType, HarfBuzz
 * and cairo objects are made when a getter first needs them; they land in the mutable open_, so
 * even const calls such as covers can open a face. drawing builds on serves and covers, and
 * checkCoverage applies select and covers to a whole block.
 */
#include "text/typefaces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <nlohmann/json.hpp>

#include "base/json_reader.h"
#include "base/assets.h"
#include "text/freetype.h"

namespace lesson::text {

namespace {

// Whether the bytes are a face FreeType can open, without loading it.
bool readableFace(Bytes bytes) {
    FT_Face probe = nullptr;
    // Index -1 makes FreeType only recognise the format, yet it still hands back a face object,
    // which has to be released.
    if (!freeType() || FT_New_Memory_Face(freeType(), bytes.data(), static_cast<FT_Long>(bytes.size()), -1, &probe) != 0)
        return false;
    FT_Done_Face(probe);
    return true;
}

// cairo tells user data apart by the key's address, so the value is never read.
const cairo_user_data_key_t kFaceKey{};

// The least subscript a reader takes for one, in em: the middle of the lesson's
// faces' own OS/2 values (offsets 0.14, 0.2, 0.2 and 0.586; scales 0.418, 0.6, 0.6
// and 0.7 in DejaVu Sans Bold, FreeSerif, FreeSerif Bold and Scheherazade). Amiri
// stores an offset of 0.075 em, which drops the 2 of H2O by under 2 px at the
// exercises' size: it reads as a small 2 on the line, not as a subscript.
constexpr double kLeastSubscriptOffset = 0.2;
constexpr double kLeastSubscriptScale = 0.6;

void releaseFtFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// Pads to at least four digits: 0x41 gives U+0041, 0x1F600 gives U+1F600.
std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

Typeface::Typeface(std::string id, std::string family, Weight weight, std::span<const std::uint8_t> bytes)
    : id_(std::move(id)), family_(std::move(family)), weight_(weight), bytes_(bytes) {}

// Reached through opened() while open_ is still null. Everything is built in a local Open and
// moved in last, so isOpen() turns true only when all three library objects and the metrics are
// there.
const Typeface::Open& Typeface::open() const {
    auto o = std::make_unique<Open>();
    // The bytes stay where the store keeps them: FreeType reads them in place.
    if (!freeType() || FT_New_Memory_Face(freeType(), bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &o->face) != 0) {
        // Typefaces::load checked the bytes; only a failed allocation gets here.
        std::fprintf(stderr, "lesson: typeface %s cannot be opened\n", id_.c_str());
        std::abort();
    }
    FT_Face face = o->face;
    // upem is a double, so the integer table values below keep their fraction: 800 of 1000 units
    // gives 0.8. A face that states no em size counts as 1000.
    o->upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    // The table belongs to the face and must not be freed; it is null when the font has none, and
    // FreeType's general metrics then serve instead.
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        o->ascent = hhea->Ascender / o->upem;
        o->descent = -hhea->Descender / o->upem;
    } else {
        o->ascent = face->ascender / o->upem;
        o->descent = -face->descender / o->upem;
    }
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // Without a stored size, the defaults of Open stay. Otherwise the minimums apply: an
        // offset of 0.075 em becomes 0.2, while one of 0.586 is kept. Superscripts are taken as
        // stored.
        if (os2->ySubscriptYSize > 0) {
            o->subScale = std::max(os2->ySubscriptYSize / o->upem, kLeastSubscriptScale);
            o->subOffset = std::max(os2->ySubscriptYOffset / o->upem, kLeastSubscriptOffset);
        }
        if (os2->ySuperscriptYSize > 0) {
            o->supScale = os2->ySuperscriptYSize / o->upem;
            o->supOffset = os2->ySuperscriptYOffset / o->upem;
        }
    }
    // HarfBuzz reads the tables through the same FreeType face; its own OpenType
    // functions give unhinted advances in font units.
    o->hb = hb_ft_font_create_referenced(face);
    hb_ot_font_set_funcs(o->hb);
    // With the scale equal to the em, an advance of 512 in a 2048-unit face comes back as 512, a
    // quarter of the em.
    hb_font_set_scale(o->hb, static_cast<int>(o->upem), static_cast<int>(o->upem));
    // cairo holds its own reference to the FreeType face, dropped when cairo lets go of the font.
    o->cairo = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    FT_Reference_Face(face);
    cairo_font_face_set_user_data(o->cairo, &kFaceKey, face, releaseFtFace);
    open_ = std::move(o);
    return *open_;
}

// Gives up this object's own references only. cairo may keep the font, and with it the FreeType
// face, for longer; that face still reads the store's bytes, so they must outlast it too.
Typeface::~Typeface() {
    if (!open_) return;
    cairo_font_face_destroy(open_->cairo);
    hb_font_destroy(open_->hb);
    FT_Done_Face(open_->face);
}

Typefaces::~Typefaces() = default;

// A name HarfBuzz cannot parse stays in featureNames_ but adds nothing to features_, so the two
// lists must not be matched by index.
void Typeface::setFeatures(std::vector<std::string> names) {
    features_.clear();
    for (const std::string& name : names) {
        hb_feature_t f;
        if (hb_feature_from_string(name.c_str(), static_cast<int>(name.size()), &f)) features_.push_back(f);
    }
    featureNames_ = std::move(names);
}

ErrorOr<std::vector<TypefaceEntry>> readTypefaceManifest(std::string_view text) {
    // Exceptions are switched off here: malformed text comes back as a discarded value.
    nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
    if (manifest.is_discarded()) return Error{"", "not a typeface manifest ({\"typefaces\": [...]})"};
    JsonReader r;
    Fields doc(r, manifest, JsonPointer(), "a typeface manifest", {"typefaces"});
    const nlohmann::json* list = doc.array("typefaces", Need::Required);
    std::vector<TypefaceEntry> out;
    for (std::size_t i = 0; list && i < list->size() && r.ok(); ++i) {
        Fields f(r, (*list)[i], doc.at("typefaces") / i, "a typeface",
                 {"id", "family", "weight", "file", "package", "licence", "sizeAdjust", "fallback", "features"});
        TypefaceEntry e;
        e.id = f.string("id", Need::Required).value_or("");
        e.family = f.string("family", Need::Optional).value_or("");
        // A face that is only a fallback is selected by no run: it has neither family nor weight.
        const Need selected = e.family.empty() ? Need::Optional : Need::Required;
        if (e.family.empty() && f.get("weight", Need::Optional)) f.fail("weight", "a typeface without a family has no weight");
        // A fallback-only entry keeps the struct's default weight, Bold. It has no effect on
        // selection, since select skips faces without a family.
        e.weight = f.choice<Weight>("weight", selected, {{"bold", Weight::Bold}, {"normal", Weight::Normal}})
                       .value_or(e.weight);
        e.fallback = f.string("fallback", Need::Optional).value_or("");
        e.file = f.string("file", Need::Required).value_or("");
        e.sizeAdjust = f.number("sizeAdjust", Need::Optional).value_or(1.0);
        if (r.ok() && (e.sizeAdjust <= 0 || e.sizeAdjust > 2)) f.fail("sizeAdjust", "sizeAdjust must be above 0 and at most 2");
        if (const nlohmann::json* features = f.array("features", Need::Optional)) {
            for (const nlohmann::json& name : *features) {
                // The parsed feature is thrown away: entries carry the names, and setFeatures
                // parses them again. A value that is not a string becomes empty and fails the same
                // test.
                hb_feature_t parsed;
                const std::string text = name.is_string() ? name.get<std::string>() : std::string();
                if (text.empty() || !hb_feature_from_string(text.c_str(), static_cast<int>(text.size()), &parsed)) {
                    f.fail("features", "features must be OpenType feature names such as \"ss01\"");
                    break;
                }
                e.features.push_back(text);
            }
        }
        // Both values are dropped, as TypefaceEntry has no field for them.
        for (const char* key : {"package", "licence"}) f.string(key, Need::Optional);
        // Only earlier entries are compared, so the error points at the second of two equal ids.
        for (const TypefaceEntry& seen : out)
            if (r.ok() && seen.id == e.id) f.fail("id", "typeface " + e.id + " is listed twice");
        out.push_back(std::move(e));
    }
    // A fallback is another listed face that is only a fallback, itself without one;
    // a face that is only a fallback is some face's.
    for (std::size_t i = 0; list && i < out.size() && r.ok(); ++i) {
        Fields f(r, (*list)[i], doc.at("typefaces") / i, "a typeface",
                 {"id", "family", "weight", "file", "package", "licence", "sizeAdjust", "fallback", "features"});
        // This needs a second pass because a fallback may be listed after the entry that names it.
        // Chains and loops are refused: if a names b, b may name nothing, and an entry naming
        // itself fails because its own fallback is not empty.
        auto named = std::find_if(out.begin(), out.end(), [&](const TypefaceEntry& o) { return o.id == out[i].fallback; });
        if (!out[i].fallback.empty() && (named == out.end() || !named->family.empty() || !named->fallback.empty()))
            f.fail("fallback", "fallback " + out[i].fallback + " is not a listed typeface without a family");
        const bool isFallback = std::any_of(out.begin(), out.end(), [&](const TypefaceEntry& o) { return o.fallback == out[i].id; });
        if (out[i].family.empty() && !isFallback) f.fail("id", "typeface " + out[i].id + " has no family and is no typeface's fallback");
    }
    return r.result(std::move(out));
}

ErrorOr<std::unique_ptr<Typefaces>> Typefaces::load(const AssetStore& store) {
    std::vector<TypefaceEntry> entries = TRY(readTypefaceManifest(store.text("typefaces.json")));
    return fromEntries(store, entries);
}

ErrorOr<std::unique_ptr<Typefaces>> Typefaces::fromEntries(const AssetStore& store,
                                                           const std::vector<TypefaceEntry>& entries) {
    std::unique_ptr<Typefaces> out(new Typefaces);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TypefaceEntry& e = entries[i];
        // The path is built from the id; the entry's file name plays no part here.
        Bytes bytes = store.find("typefaces/" + e.id + ".ttf");
        if (bytes.empty() || !readableFace(bytes))
            return Error{"/typefaces/" + std::to_string(i), "typeface " + e.id + ": no readable face at typefaces/" + e.id + ".ttf"};
        out->faces_.push_back(std::make_unique<Typeface>(e.id, e.family, e.weight, bytes));
        out->faces_.back()->setSizeAdjust(e.sizeAdjust);
        out->faces_.back()->setFeatures(e.features);
    }
    // faces_[i] belongs to entries[i], since the loop above adds one face per entry or returns.
    // The linked pointers stay valid while this Typefaces lives, because each face has its own
    // heap allocation.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].fallback.empty()) out->faces_[i]->setFallback(out->byId(entries[i].fallback));
    return out;
}

// The first match in manifest order wins. An empty family selects nothing, which keeps
// fallback-only faces out; byId does find them.
const Typeface* Typefaces::select(std::string_view family, Weight weight) const {
    for (const auto& f : faces_)
        if (!f->family().empty() && f->family() == family && f->weight() == weight) return f.get();
    return nullptr;
}

const Typeface* Typefaces::byId(std::string_view id) const {
    for (const auto& f : faces_)
        if (f->id() == id) return f.get();
    return nullptr;
}

// Tab and the invisible controls are settled before ftFace() is called, so they do not open the
// face. FreeType's glyph index 0 means the character is missing.
bool Typefaces::covers(const Typeface& face, char32_t c) const {
    const bool invisible = (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    return c == U'\t' || invisible || FT_Get_Char_Index(face.ftFace(), c) != 0;
}

// Two sample letters stand for the script, and both must be there: A and a, or alef and beh.
bool Typefaces::serves(const Typeface& face, hb_script_t script) const {
    switch (script) {
        case HB_SCRIPT_LATIN: return covers(face, U'A') && covers(face, U'a');
        case HB_SCRIPT_ARABIC: return covers(face, 0x0627) && covers(face, 0x0628);
        default: return true;
    }
}

// The script test comes first and ignores `c`. If a face has digits but no Latin letters, the 4 of
// a Latin "A4" goes to a fallback that has them, while a 4 in an Arabic stretch stays with the
// face. When neither face has `c`, the run's own face is returned.
const Typeface& Typefaces::drawing(const Typeface& face, hb_script_t script, char32_t c) const {
    const Typeface* other = face.fallback();
    if (!other) return face;
    if (!serves(face, script) && serves(*other, script)) return *other;
    return covers(face, c) || !covers(*other, c) ? face : *other;
}

// Runs that select no face are skipped, and fallbacks are not listed. Only family and weight are
// read, so no face is opened.
std::vector<std::string> typefacesUsed(const BlockDesc& block, const Typefaces& faces) {
    std::vector<std::string> ids;
    for (const Paragraph& p : block.paragraphs)
        for (const Run& r : p.runs)
            if (const Typeface* f = faces.select(r.family, r.weight))
                if (std::find(ids.begin(), ids.end(), f->id()) == ids.end()) ids.push_back(f->id());
    return ids;
}

// A run needs a typeface even when its text is empty. A character passes if either the face or its
// fallback has it; the reported position counts code points from 0.
ErrorOr<void> checkCoverage(const BlockDesc& block, const Typefaces& faces) {
    for (std::size_t p = 0; p < block.paragraphs.size(); ++p) {
        const auto& runs = block.paragraphs[p].runs;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::string ptr = "/paragraphs/" + std::to_string(p) + "/runs/" + std::to_string(r);
            const Typeface* face = faces.select(runs[r].family, runs[r].weight);
            if (!face)
                return Error{ptr + "/family", "no typeface has family \"" + runs[r].family + "\" with weight \"" +
                                                         (runs[r].weight == Weight::Bold ? "bold" : "normal") + "\""};
            const std::u32string& text = runs[r].text;
            const Typeface* other = face->fallback();
            for (std::size_t i = 0; i < text.size(); ++i)
                if (!faces.covers(*face, text[i]) && !(other && faces.covers(*other, text[i])))
                    return Error{ptr + "/text", "typeface " + face->id() +
                                                    (other ? " (nor its fallback " + other->id() + ")" : std::string()) +
                                                    " has no glyph for " + hex(text[i]) + " (character " +
                                                    std::to_string(i) + " of the run)"};
        }
    }
    return {};
}

}  // namespace lesson::text
