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

#include "base/assets.h"

namespace lesson::text {

namespace {

// One FreeType library for the process. Faces may outlive a Typefaces object
// (cairo keeps recently used fonts), so the library is never torn down.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

// Whether the bytes are a face FreeType can open, without loading it.
bool readableFace(Bytes bytes) {
    FT_Face probe = nullptr;
    if (!library() || FT_New_Memory_Face(library(), bytes.data(), static_cast<FT_Long>(bytes.size()), -1, &probe) != 0)
        return false;
    FT_Done_Face(probe);
    return true;
}

const cairo_user_data_key_t kFaceKey{};

void releaseFtFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

std::optional<Weight> weightOf(const nlohmann::json& v) {
    if (v == "bold") return Weight::Bold;
    if (v == "normal") return Weight::Normal;
    return std::nullopt;
}

std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

Typeface::Typeface(std::string id, std::string family, Weight weight, std::span<const std::uint8_t> bytes)
    : id_(std::move(id)), family_(std::move(family)), weight_(weight), bytes_(bytes) {}

const Typeface::Open& Typeface::open() const {
    auto o = std::make_unique<Open>();
    // The bytes stay where the store keeps them: FreeType reads them in place.
    if (!library() || FT_New_Memory_Face(library(), bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &o->face) != 0) {
        // Typefaces::load checked the bytes; only a failed allocation gets here.
        std::fprintf(stderr, "lesson: typeface %s cannot be opened\n", id_.c_str());
        std::abort();
    }
    FT_Face face = o->face;
    o->upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        o->ascent = hhea->Ascender / o->upem;
        o->descent = -hhea->Descender / o->upem;
    } else {
        o->ascent = face->ascender / o->upem;
        o->descent = -face->descender / o->upem;
    }
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->ySubscriptYSize > 0) {
        o->subScale = os2->ySubscriptYSize / o->upem;
        o->subOffset = os2->ySubscriptYOffset / o->upem;
    }
    // HarfBuzz reads the tables through the same FreeType face; its own OpenType
    // functions give unhinted advances in font units.
    o->hb = hb_ft_font_create_referenced(face);
    hb_ot_font_set_funcs(o->hb);
    hb_font_set_scale(o->hb, static_cast<int>(o->upem), static_cast<int>(o->upem));
    // cairo holds its own reference to the FreeType face, dropped when cairo lets go of the font.
    o->cairo = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    FT_Reference_Face(face);
    cairo_font_face_set_user_data(o->cairo, &kFaceKey, face, releaseFtFace);
    open_ = std::move(o);
    return *open_;
}

Typeface::~Typeface() {
    if (!open_) return;
    cairo_font_face_destroy(open_->cairo);
    hb_font_destroy(open_->hb);
    FT_Done_Face(open_->face);
}

Typefaces::~Typefaces() = default;

std::unique_ptr<Typefaces> Typefaces::load(const AssetStore& store, std::string& error) {
    nlohmann::json manifest = nlohmann::json::parse(store.text("typefaces.json"), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("typefaces") ||
        !manifest["typefaces"].is_array()) {
        error = "typefaces.json: not a typeface manifest ({\"typefaces\": [...]})";
        return nullptr;
    }
    std::unique_ptr<Typefaces> out(new Typefaces);
    for (const auto& entry : manifest["typefaces"]) {
        if (!entry.is_object() || !entry.value("id", nlohmann::json()).is_string() ||
            !entry.value("family", nlohmann::json()).is_string() || !weightOf(entry.value("weight", nlohmann::json()))) {
            error = "typefaces.json: every typeface needs an id, a family and a weight (\"bold\" or \"normal\")";
            return nullptr;
        }
        std::string id = entry["id"];
        if (out->byId(id)) {
            error = "typefaces.json: typeface " + id + " is listed twice";
            return nullptr;
        }
        Bytes bytes = store.find("typefaces/" + id + ".ttf");
        if (bytes.empty() || !readableFace(bytes)) {
            error = "typeface " + id + ": no readable face at typefaces/" + id + ".ttf";
            return nullptr;
        }
        out->faces_.push_back(std::make_unique<Typeface>(id, entry["family"], *weightOf(entry["weight"]), bytes));
    }
    return out;
}

const Typeface* Typefaces::select(std::string_view family, Weight weight) const {
    for (const auto& f : faces_)
        if (f->family() == family && f->weight() == weight) return f.get();
    return nullptr;
}

const Typeface* Typefaces::byId(std::string_view id) const {
    for (const auto& f : faces_)
        if (f->id() == id) return f.get();
    return nullptr;
}

bool Typefaces::covers(const Typeface& face, char32_t c) const {
    return c == U'\t' || FT_Get_Char_Index(face.ftFace(), c) != 0;
}

bool Typefaces::isRegistered(std::string_view id) const { return registered_.find(id) != registered_.end(); }

Registration Typefaces::requestFor(const std::vector<std::string>& ids) {
    if (ids.empty()) return Registration::Registered;
    if (!byId(ids.front())) return Registration::NotReady;
    for (const std::string& id : ids)
        if (byId(id)) registered_.insert(id);
    return Registration::Registered;
}

std::vector<std::string> typefacesUsed(const BlockDesc& block, const Typefaces& faces) {
    std::vector<std::string> ids;
    for (const Paragraph& p : block.paragraphs)
        for (const Run& r : p.runs)
            if (const Typeface* f = faces.select(r.family, r.weight))
                if (std::find(ids.begin(), ids.end(), f->id()) == ids.end()) ids.push_back(f->id());
    return ids;
}

std::optional<ContentError> checkCoverage(const BlockDesc& block, const Typefaces& faces) {
    for (std::size_t p = 0; p < block.paragraphs.size(); ++p) {
        const auto& runs = block.paragraphs[p].runs;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::string ptr = "/paragraphs/" + std::to_string(p) + "/runs/" + std::to_string(r);
            const Typeface* face = faces.select(runs[r].family, runs[r].weight);
            if (!face)
                return ContentError{ptr + "/family", "no typeface has family \"" + runs[r].family + "\" with weight \"" +
                                                         (runs[r].weight == Weight::Bold ? "bold" : "normal") + "\""};
            const std::u32string& text = runs[r].text;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (!faces.covers(*face, text[i]))
                    return ContentError{ptr + "/text", "typeface " + face->id() + " has no glyph for " + hex(text[i]) +
                                                           " (character " + std::to_string(i) + " of the run)"};
        }
    }
    return std::nullopt;
}

}  // namespace lesson::text
