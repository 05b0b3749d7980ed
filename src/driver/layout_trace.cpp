#include "driver/layout_trace.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/geometry.h"
#include "driver/driver.h"
#include "runtime/display.h"
#include "runtime/stage.h"
#include "text/layout.h"
#include "text/utf.h"

namespace lesson {

namespace {

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return std::string(buf) == "-0.00" ? "0.00" : buf;
}

std::string hex(std::uint32_t colour) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", unsigned(colour & 0xFFFFFF));
    return buf;
}

// One block: where it stands on the stage, its box, the part of the picture it
// names with where its leader ends (on the stage), and each line with its
// baseline, its extent and its runs (typeface, size, colour, extent, glyphs).
void traceBlock(std::ostream& out, const Stage& stage, const Element& e, const Matrix& toStage,
                const Matrix& holderToStage, const std::string& holder) {
    const text::Layout& l = *stage.layouts().get(*e.block);
    double x = 0, y = 0;
    toStage.apply(x, y);
    out << "block " << (e.name.empty() ? "(art text)" : e.name) << " in " << holder << " at " << num(x) << " "
        << num(y);
    if (toStage.xx != 1 || toStage.yy != 1 || toStage.xy != 0 || toStage.yx != 0)
        out << " matrix " << num(toStage.xx) << " " << num(toStage.yx) << " " << num(toStage.xy) << " "
            << num(toStage.yy);
    out << " box " << num(l.width) << " x " << num(l.height) << " stored " << num(l.storedWidth) << " x "
        << num(l.storedHeight) << "\n";
    if (e.label) {
        double px = e.label->x, py = e.label->y;
        holderToStage.apply(px, py);
        out << "  names " << e.label->target << ", leader to " << num(px) << " " << num(py) << "\n";
    }
    for (const text::Line& line : l.lines) {
        out << "  line paragraph " << line.paragraph + 1 << " baseline " << num(line.baseline) << " from "
            << num(line.left) << " to " << num(line.right) << " \"" << text::encodeUtf8(line.visual) << "\"\n";
        for (const text::LineRun& r : line.runs) {
            out << "    run " << r.typeface << " " << num(r.size) << " " << hex(r.color)
                << (r.shift == text::BaselineShift::Subscript     ? " subscript"
                    : r.shift == text::BaselineShift::Superscript ? " superscript"
                                                                  : "")
                << " from " << num(r.x) << " width " << num(r.width) << " glyphs";
            for (const text::PlacedGlyph& g : r.glyphs) out << " " << g.glyph;
            out << "\n";
        }
    }
}

Matrix times(const Matrix& local, const Matrix& up) { return local.then(up); }

// Every block a clip shows on its current frame, in stacking order, its
// children's included; a button's label blocks on each of its faces.
void traceClip(std::ostream& out, const Stage& stage, const Clip& clip) {
    Matrix here = clip.stageMatrix();
    std::string holder = clip.path().empty() ? clip.cls().name : clip.path() + " (" + clip.cls().name + ")";
    for (const Element& e : clip.cls().timeline) {
        if (!e.shownOn(clip.frame())) continue;
        if (e.block && (e.kind == ElementKind::Block || e.kind == ElementKind::ArtText)) {
            traceBlock(out, stage, e, times(placementMatrix(clip.placementOf(e)), here), here, holder);
            continue;
        }
        std::shared_ptr<DisplayObject> child = e.kind == ElementKind::Child ? clip.childFor(e) : nullptr;
        if (!child) continue;
        if (const Clip* c = child->asClip()) {
            traceClip(out, stage, *c);
        } else if (const Button* b = child->asButton()) {
            for (Face f : {Face::Up, Face::Over, Face::Down})
                for (const Element& fe : b->cls().faces[int(f)])
                    if (fe.block && fe.kind == ElementKind::Block)
                        traceBlock(out, stage, fe, times(placementMatrix(fe.placementAt(1)), b->stageMatrix()),
                                   b->stageMatrix(), b->path() + " (" + b->cls().name + ", " + faceName(f) + " face)");
        }
    }
}

std::string twoDigits(int n) {
    char out[16];
    std::snprintf(out, sizeof out, "%02d", n);  // (a "0" + std::to_string(n) trips GCC 12's -Wrestrict)
    return out;
}

// The picture viewer of several pages the summary shows on `page` as its child
// "V", if any.
const ClassDesc* viewerOn(const Lesson& lesson, const ClassDesc& summary, int page) {
    for (const Element& e : summary.timeline) {
        if (e.kind != ElementKind::Child || e.name != "V" || !e.shownOn(page)) continue;
        const ClassDesc* c = lesson.find(e.childClass);
        if (c && c->behaviour == "PictureViewer" && c->frames > 1) return c;
    }
    return nullptr;
}

}  // namespace

std::vector<TracedScreen> tracedScreens(const Lesson& lesson) {
    std::vector<TracedScreen> out = {{"main-menu", {"tick 41"}}};
    // The subject title's last frame, the only one that shows its third block: the
    // title held, the subject cycling on (it shows frame n + 1 after n ticks).
    if (const ClassDesc* subject = lesson.find("Symbol2_4"); subject && subject->frames > 42)
        out.push_back({"main-menu-subject-frame-" + twoDigits(subject->frames),
                       {"tick 41", "tick " + std::to_string(subject->frames - 42)},
                       {{"subject", subject->frames}}});
    std::vector<std::string> paging = {"click sce2", "tick 1"};
    for (int page = 1; page <= 28; ++page) {
        out.push_back({"exercises-page-" + twoDigits(page), paging});
        paging.insert(paging.end(), {"press N", "tick 1"});
    }
    const ClassDesc* summary = lesson.find("Summary1_46");
    int pages = summary ? summary->frames : 0;
    paging = {"click s", "tick 1"};
    for (int page = 1; page <= pages; ++page) {
        out.push_back({"summary-page-" + twoDigits(page), paging});
        // A picture viewer of several pages: each further page, turned by its own Next.
        if (const ClassDesc* viewer = viewerOn(lesson, *summary, page)) {
            std::vector<std::string> turning = paging;
            for (int v = 2; v <= viewer->frames; ++v) {
                turning.insert(turning.end(), {"press summary/V/N_Pic", "release summary/V/N_Pic", "tick 1"});
                out.push_back({"summary-page-" + twoDigits(page) + "-viewer-page-" + std::to_string(v), turning,
                               {{"summary", page}, {"summary/V", v}}});
            }
        }
        paging.insert(paging.end(), {"press summary/N", "tick 1"});
    }
    // The ways between a question and its lesson, shown: exercise page 5 after
    // a wrong choice, and the summary page it leads to.
    std::vector<std::string> review = {"click sce2", "tick 1"};
    for (int i = 1; i < 5; ++i) review.insert(review.end(), {"press N", "tick 1"});
    review.insert(review.end(), {"tick 4", "click Options/MQ_A", "tick 6"});
    out.push_back({"exercises-page-05-review", review});
    review.insert(review.end(), {"click Review/ReviewB", "tick 1"});
    out.push_back({"summary-review-from-question-05", review});
    // The contents, opened from page 17, and every page of the glossary.
    std::vector<std::string> study = {"click s", "tick 1"};
    for (int i = 1; i < 17 && i < pages; ++i) study.insert(study.end(), {"press summary/N", "tick 1"});
    study.insert(study.end(), {"click summary/Contents", "tick 1"});
    out.push_back({"contents", study});
    const ClassDesc* glossary = lesson.find("Glossary_115");
    study.insert(study.end(), {"click contents/Glossary", "tick 1"});
    for (int page = 1; glossary && page <= glossary->frames; ++page) {
        out.push_back({"glossary-page-" + twoDigits(page), study});
        study.insert(study.end(), {"press glossary/N", "tick 1"});
    }
    return out;
}

ErrorOr<std::string> layoutTrace(const Lesson& lesson, const AssetStore& assets, const TracedScreen& screen) {
    std::ostringstream printed;
    Driver driver(lesson, assets, printed);
    TRY(driver.run("move 2000 2000"));  // the pointer away from every button
    for (const std::string& line : screen.script) TRY(driver.run(line));
    nlohmann::json state = driver.stage().state();
    for (const auto& [path, frame] : screen.expect) {
        nlohmann::json clip = state["clips"].value(path, nlohmann::json());
        if (clip.is_null() || clip["frame"] != frame)
            return Error{screen.name, "its script leads to " + path + " " +
                                          (clip.is_null() ? "not shown" : "on frame " + clip["frame"].dump()) +
                                          ", not on frame " + std::to_string(frame)};
    }
    std::ostringstream out;
    out << "# Written by scripts/regen.sh (lesson-contentc --traces) from content/: run it, do not edit this file.\n";
    out << "# " << screen.name << ": scene " << state["scene"].get<std::string>() << ", frame " << state["frame"];
    if (nlohmann::json summary = state["clips"].value("summary", nlohmann::json()); !summary.is_null())
        out << ", summary page " << summary["frame"];
    for (const auto& [path, frame] : screen.expect)
        if (path != "summary") out << ", " << path << " frame " << frame;
    out << "\n";
    traceClip(out, driver.stage(), driver.stage().root());
    return out.str();
}

namespace {

std::uint64_t fnv1a(Bytes bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Each face's line of a record, by its id; comment lines and blank ones left out.
std::map<std::string, std::string> recordLines(const std::string& record, std::vector<std::string>& order) {
    std::map<std::string, std::string> lines;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string id = line.substr(0, line.find(' '));
        if (lines.emplace(id, line).second) order.push_back(id);
    }
    return lines;
}

}  // namespace

ErrorOr<std::string> typefaceRecord(const AssetStore& assets) {
    nlohmann::json manifest = nlohmann::json::parse(assets.text("typefaces.json"), nullptr, false);
    if (!manifest.is_object() || !manifest["typefaces"].is_array())
        return Error{"content/typefaces.json", "no list of typefaces to record"};
    std::string out =
        "# Written by lesson-contentc --traces (scripts/regen.sh) with the layout traces beside it: the embedded\n"
        "# typefaces they were laid out with. ID FILE PACKAGE BYTES CHECKSUM (FNV-1a 64).\n";
    for (const nlohmann::json& face : manifest["typefaces"]) {
        const std::string id = face.value("id", ""), file = face.value("file", "");
        Bytes bytes = assets.find("typefaces/" + id + ".ttf");
        if (id.empty() || bytes.empty()) return Error{"content/typefaces.json", "typeface \"" + id + "\" is not embedded"};
        char sum[24];
        std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
        out += id + " " + file.substr(file.rfind('/') + 1) + " " + face.value("package", "-") + " " +
               std::to_string(bytes.size()) + " " + sum + "\n";
    }
    return out;
}

std::vector<std::string> typefacesChanged(const std::string& kept, const std::string& now) {
    std::vector<std::string> order, changed;
    std::map<std::string, std::string> before = recordLines(kept, order), after;
    std::vector<std::string> nowOrder;
    after = recordLines(now, nowOrder);
    for (const std::string& id : nowOrder)
        if (!before.count(id) || before[id] != after[id]) changed.push_back(id);
    for (const std::string& id : order)
        if (!after.count(id)) changed.push_back(id);
    return changed;
}

}  // namespace lesson
