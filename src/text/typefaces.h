// The five embedded typefaces: loaded from the asset store (never from the
// system) and selected by a run's family and weight. A typeface may name a
// fallback face that draws what its own face lacks: the text of a script it has
// no letters for, and any other character it has no glyph for.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <hb.h>

#include "base/error.h"
#include "text/block.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace lesson {
class AssetStore;
}

namespace lesson::text {

// One typeface: its identity, the FreeType face and HarfBuzz font made from the
// same bytes, and the metrics layout needs (as fractions of the em). The face
// reads its bytes where they lie (the embedded store), and is opened the first
// time anything of it is asked for: a typeface no screen uses costs nothing.
class Typeface {
public:
    Typeface(std::string id, std::string family, Weight weight, std::span<const std::uint8_t> bytes);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    const std::string& id() const { return id_; }
    const std::string& family() const { return family_; }
    Weight weight() const { return weight_; }
    bool isOpen() const { return open_ != nullptr; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }  // the font file, where the store keeps it

    FT_Face ftFace() const { return opened().face; }
    hb_font_t* hbFont() const { return opened().hb; }             // scaled to font units (1 unit = 1/unitsPerEm)
    cairo_font_face_t* cairoFace() const { return opened().cairo; }
    double unitsPerEm() const { return opened().upem; }
    // Line metrics. A typeface with a fallback takes them from the fallback, the
    // family's face the content's boxes and line heights were set with: its own
    // face is drawn inside them, so changing the face of one script moves no line.
    double ascent() const { return metrics().ascent; }             // hhea ascender / unitsPerEm
    double descent() const { return metrics().descent; }           // -hhea descender / unitsPerEm (positive below the baseline)
    // OS/2 ySubscriptYSize and ySubscriptYOffset / unitsPerEm (the offset positive = lower),
    // each at least what reads as a subscript (0.6 and 0.2 em): a face that stores less
    // would set a subscript almost on the baseline.
    double subscriptScale() const { return metrics().subScale; }
    double subscriptOffset() const { return metrics().subOffset; }
    double superscriptScale() const { return metrics().supScale; }   // OS/2 ySuperscriptYSize / unitsPerEm
    double superscriptOffset() const { return metrics().supOffset; } // OS/2 ySuperscriptYOffset / unitsPerEm (positive = higher)
    // How large the face is drawn against a run's size: a free face standing in
    // for another family may draw its letters larger on the same em, and is then
    // scaled down so its ink keeps to the proportions the content was set for.
    double sizeAdjust() const { return sizeAdjust_; }
    void setSizeAdjust(double value) { sizeAdjust_ = value; }
    // OpenType features the face is always shaped with, beside the shaper's own
    // (a stylistic set whose forms keep the letters clear of each other), as
    // written in the manifest ("ss01") and as the shaper takes them.
    const std::vector<std::string>& featureNames() const { return featureNames_; }
    const std::vector<hb_feature_t>& features() const { return features_; }
    void setFeatures(std::vector<std::string> names);
    // The face that draws what this one lacks, or null.
    const Typeface* fallback() const { return fallback_; }
    void setFallback(const Typeface* face) { fallback_ = face; }

private:
    struct Open {
        FT_Face face = nullptr;
        hb_font_t* hb = nullptr;
        cairo_font_face_t* cairo = nullptr;
        double upem = 1000, ascent = 0, descent = 0, subScale = 0.65, subOffset = 0.14, supScale = 0.65, supOffset = 0.35;
    };
    const Open& opened() const { return open_ ? *open_ : open(); }
    const Open& open() const;
    const Open& metrics() const { return fallback_ ? fallback_->opened() : opened(); }

    std::string id_, family_;
    Weight weight_;
    std::span<const std::uint8_t> bytes_;
    mutable std::unique_ptr<Open> open_;
    double sizeAdjust_ = 1;
    std::vector<std::string> featureNames_;
    std::vector<hb_feature_t> features_;
    const Typeface* fallback_ = nullptr;
};

// One entry of the typeface manifest "typefaces.json". An entry without a family
// is a fallback face only: some other entry names it as its `fallback`.
struct TypefaceEntry {
    std::string id, family;
    Weight weight = Weight::Bold;
    std::string file;  // the font file the build embeds as "typefaces/<id>.ttf"
    double sizeAdjust = 1;  // drawn size against a run's size (Typeface::sizeAdjust)
    std::string fallback;   // the id of the entry whose face draws what this one lacks, or empty
    std::vector<std::string> features;  // OpenType features it is shaped with (Typeface::features)
};

// Reads the manifest; errors point into it.
ErrorOr<std::vector<TypefaceEntry>> readTypefaceManifest(std::string_view text);

// What asking for a holder's typefaces did.

class Typefaces {
public:
    // Reads "typefaces.json" and finds each face's bytes at "typefaces/<id>.ttf"
    // in `store`, which must outlive the typefaces (they read the bytes in place).
    // An error (its place a pointer into the manifest) when the manifest or a
    // face is missing or unreadable.
    static ErrorOr<std::unique_ptr<Typefaces>> load(const AssetStore& store);
    // The same from entries read already (the manifest as the build checked it).
    static ErrorOr<std::unique_ptr<Typefaces>> fromEntries(const AssetStore& store,
                                                           const std::vector<TypefaceEntry>& entries);
    ~Typefaces();

    // The typeface of exactly this family and weight; null when none has them.
    const Typeface* select(std::string_view family, Weight weight) const;
    const Typeface* byId(std::string_view id) const;
    const std::vector<std::unique_ptr<Typeface>>& all() const { return faces_; }
    // Whether the face has a glyph for `c`. Tab is laid out by the engine itself, and
    // the invisible direction and joining controls are drawn by none, so they count as covered.
    bool covers(const Typeface& face, char32_t c) const;
    // Whether the face has letters of `script` (Latin, Arabic; any other counts as
    // served): a face without Latin letters leaves the whole of a Latin stretch,
    // its digits and punctuation too, to its fallback.
    bool serves(const Typeface& face, hb_script_t script) const;
    // The face that draws `c` of a stretch in `script` for a run of typeface
    // `face`: the face itself, or its fallback where the face lacks the script or
    // the character and the fallback has it.
    const Typeface& drawing(const Typeface& face, hb_script_t script, char32_t c) const;

private:
    Typefaces() = default;
    std::vector<std::unique_ptr<Typeface>> faces_;
};

// The ids of the typefaces a block's runs select, in order of first use.
std::vector<std::string> typefacesUsed(const BlockDesc& block, const Typefaces& faces);

// For the content check: the first run whose family and weight select no
// typeface (pointer /paragraphs/P/runs/R/family), or the first character a
// run's typeface lacks (pointer /paragraphs/P/runs/R/text), is an error.
ErrorOr<void> checkCoverage(const BlockDesc& block, const Typefaces& faces);

}  // namespace lesson::text
