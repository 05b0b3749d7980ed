#include "driver/handout.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "base/safe_write.h"
#include "driver/answer_sheet.h"
#include "driver/driver.h"
#include "platform/sound.h"
#include "render/render.h"
#include "runtime/behaviour.h"
#include "runtime/display.h"
#include "runtime/focus.h"
#include "runtime/stage.h"

namespace lesson {

std::optional<HandoutPages> parseHandoutPages(const std::string& text) {
    if (text == "summary") return HandoutPages::Summary;
    if (text == "exercises") return HandoutPages::Exercises;
    if (text == "all") return HandoutPages::All;
    return std::nullopt;
}

namespace {

// The most ticks a page is given to come to rest: two seconds. A clip that
// plays on for ever (the chapter emblem) is printed as it stands then.
constexpr int kMostSettleTicks = 48;

// The screens of the handout, in print order, by the root's scene that shows
// them; the contents and the glossary stand around the summary when the lesson has them.
constexpr const char* kContentsScene = "contents";
constexpr const char* kSummaryScene = "summary";
constexpr const char* kGlossaryScene = "glossary";
constexpr const char* kExercisesScene = "q1";

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool anyPlaying(const Clip& clip) {
    if (clip.playing()) return true;
    for (const auto& child : clip.children())
        if (const Clip* c = child->asClip(); c && anyPlaying(*c)) return true;
    return false;
}

// The clips under `clip` that page by Previous and Next of their own (the
// picture viewers of a summary page), in stacking order.
void pagedClipsUnder(const Clip& clip, std::vector<Clip*>& out) {
    for (const auto& child : clip.children()) {
        Clip* c = child->asClip();
        if (!c) continue;
        if (c->behaviour() && !c->behaviour()->keyboardRoles().next.empty()) out.push_back(c);
        pagedClipsUnder(*c, out);
    }
}

int pageCount(const Clip& paged) {
    const SceneDesc* scene = paged.scene();
    return scene ? scene->length : paged.frameCount();
}

class HandoutWriter {
public:
    HandoutWriter(const Lesson& lesson, const AssetStore& assets)
        : lesson_(lesson), stage_(std::make_unique<Stage>(lesson, assets, std::make_unique<SoundPlayer>(assets, SoundOutput::Silent))), renderer_(assets) {
        surface_ = cairo_pdf_surface_create_for_stream(appendTo, &pdf_, kHandoutPageWidth, kHandoutPageHeight);
        cr_ = cairo_create(surface_);
    }
    ~HandoutWriter() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    HandoutWriter(const HandoutWriter&) = delete;
    HandoutWriter& operator=(const HandoutWriter&) = delete;

    ErrorOr<void> summary() {
        if (stage_->root().cls().scene(kContentsScene)) TRY(screen(kContentsScene, false));
        TRY(screen(kSummaryScene, true));
        if (stage_->root().cls().scene(kGlossaryScene)) TRY(screen(kGlossaryScene, false));
        return {};
    }
    ErrorOr<void> exercises() { return screen(kExercisesScene, false, &questions_); }
    ErrorOr<void> answers() {
        AnswerSheet sheet = TRY(answerSheet(lesson_, questions_));
        beginPage();
        drawAnswerSheet(cr_, sheet, *lesson_.typefaces, renderer_.art());
        endPage();
        return {};
    }

    ErrorOr<Handout> finish(const std::string& title) {
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "lesson-nutrition " LESSON_VERSION);
        cairo_surface_finish(surface_);
        if (cairo_status_t s = cairo_surface_status(surface_); s != CAIRO_STATUS_SUCCESS)
            return Error{"", std::string("cannot make the handout: ") + cairo_status_to_string(s)};
        if (!declareLanguage(pdf_, "ar")) return Error{"", "cannot make the handout: cairo wrote no PDF catalog"};
        return Handout{std::move(pdf_), pages_};
    }

private:
    // The stage scaled to fit the page, its aspect kept, centred.
    void beginPage() {
        double scale = std::min(kHandoutPageWidth / kStageWidth, kHandoutPageHeight / kStageHeight);
        cairo_save(cr_);
        cairo_translate(cr_, (kHandoutPageWidth - kStageWidth * scale) / 2,
                        (kHandoutPageHeight - kStageHeight * scale) / 2);
        cairo_scale(cr_, scale, scale);
    }
    void endPage() {
        cairo_restore(cr_);
        cairo_show_page(cr_);
        ++pages_;
    }
    void printStage() {
        beginPage();
        renderer_.drawForPrint(cr_, *stage_);
        endPage();
    }

    void settle() {
        for (int i = 0; i < kMostSettleTicks && anyPlaying(stage_->root()); ++i) stage_->tick();
        stage_->tick();  // the per-tick checks of the page as it rests
    }

    // A press and release on the control, as a learner's; the pointer then
    // leaves the stage, so that nothing shows as hovered.
    void press(const Button& control) {
        double x = 0, y = 0;
        Driver::controlCentre(control, x, y);
        stage_->pointerMove(x, y);
        stage_->pointerDown(x, y);
        stage_->pointerUp(x, y);
        stage_->pointerMove(-1, -1);
    }

    // Prints every page of the screen (one, when it does not page); `pagesOut` counts them.
    ErrorOr<void> screen(const std::string& scene, bool viewers, int* pagesOut = nullptr) {
        stage_->gotoScene(scene);
        settle();
        if (stage_->root().sceneName() != scene) return Error{"", "cannot make the handout: no screen \"" + scene + "\""};
        PagedScreen paged = pagedScreen(*stage_);
        if (!paged.clip) {
            printStage();
            if (pagesOut) *pagesOut = 1;
            return {};
        }
        const int pages = pageCount(*paged.clip);
        if (pagesOut) *pagesOut = pages;
        for (int page = 1;; ++page) {
            printStage();
            if (viewers) TRY(viewerPages(*paged.clip));
            if (page == pages) break;
            if (!paged.next) return Error{"", "cannot make the handout: no Next on \"" + scene + "\""};
            press(*paged.next);
            settle();
            paged = pagedScreen(*stage_);
            if (!paged.clip || paged.clip->sceneFrame() != page + 1)
                return Error{"", "cannot make the handout: \"" + scene + "\" did not turn to page " + std::to_string(page + 1)};
        }
        return {};
    }

    // The further pages of every viewer on the page, each right after the page.
    ErrorOr<void> viewerPages(Clip& page) {
        std::vector<Clip*> viewers;
        pagedClipsUnder(page, viewers);
        std::vector<std::string> paths;
        for (Clip* v : viewers)
            if (v->frameCount() > 1) paths.push_back(v->path());
        for (const std::string& path : paths) {
            for (int p = 2;; ++p) {
                Clip* viewer = stage_->find(path) ? stage_->find(path)->asClip() : nullptr;
                if (!viewer) return Error{"", "cannot make the handout: the viewer \"" + path + "\" is gone"};
                if (p > viewer->frameCount()) break;
                Button* next = viewer->childButton(viewer->behaviour()->keyboardRoles().next);
                if (!next) return Error{"", "cannot make the handout: no arrow on the viewer \"" + path + "\""};
                press(*next);
                settle();
                if (viewer->frame() != p)
                    return Error{"", "cannot make the handout: the viewer \"" + path + "\" did not turn to page " +
                                         std::to_string(p)};
                printStage();
            }
        }
        return {};
    }

    const Lesson& lesson_;
    std::unique_ptr<Stage> stage_;
    Renderer renderer_;
    std::string pdf_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pages_ = 0;
    int questions_ = 0;  // the exercise pages printed
};

}  // namespace

// Names the document's language in its catalog (/Lang), by an incremental
// update: the catalog is written again after the file cairo made, with a
// cross-reference section and a trailer pointing back to cairo's own. Cairo
// has no call for it; readers take the newest catalog.
bool declareLanguage(std::string& pdf, const std::string& language) {
    const std::size_t trailer = pdf.rfind("trailer");
    const std::size_t startxref = pdf.rfind("startxref");
    if (trailer == std::string::npos || startxref == std::string::npos || startxref < trailer) return false;
    const std::size_t dictStart = pdf.find("<<", trailer), dictEnd = pdf.rfind(">>", startxref);
    const std::size_t root = pdf.find("/Root", trailer);
    if (dictStart == std::string::npos || dictEnd == std::string::npos || root == std::string::npos || root > dictEnd)
        return false;
    int number = 0, generation = 0;
    if (std::sscanf(pdf.c_str() + root, "/Root %d %d R", &number, &generation) != 2) return false;
    long previous = 0;
    if (std::sscanf(pdf.c_str() + startxref, "startxref %ld", &previous) != 1) return false;
    // Appended piece by piece: '"\n" + std::to_string(...)' trips GCC 12's -Wrestrict.
    std::string head = "\n";
    head += std::to_string(number) + " " + std::to_string(generation) + " obj";
    const std::size_t object = pdf.rfind(head, trailer);
    if (object == std::string::npos) return false;
    const std::size_t open = pdf.find("<<", object), end = pdf.find("endobj", object);
    if (open == std::string::npos || end == std::string::npos || open > end) return false;
    std::string catalog = pdf.substr(open, end - open);
    while (!catalog.empty() && (catalog.back() == '\n' || catalog.back() == '\r' || catalog.back() == ' ')) catalog.pop_back();
    if (catalog.find("/Lang") != std::string::npos) return true;
    catalog.insert(2, " /Lang (" + language + ")");
    std::string trailerDict = pdf.substr(dictStart, dictEnd - dictStart);
    trailerDict += "/Prev " + std::to_string(previous) + "\n>>";

    if (pdf.back() != '\n') pdf += '\n';
    const std::size_t at = pdf.size();
    pdf += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + catalog + "\nendobj\n";
    const std::size_t xref = pdf.size();
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu %05d n \n", at, generation);
    pdf += "xref\n" + std::to_string(number) + " 1\n" + entry;
    pdf += "trailer\n" + trailerDict + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return true;
}

ErrorOr<Handout> makeHandout(const Lesson& lesson, const AssetStore& assets, const HandoutOptions& options) {
    if (options.answers && options.pages == HandoutPages::Summary)
        return Error{"", "--answers lists the exercises' answers: use it with --pages exercises or --pages all"};
    std::string title = TRY(lessonTitle(lesson));
    HandoutWriter writer(lesson, assets);
    if (options.pages != HandoutPages::Exercises) TRY(writer.summary());
    if (options.pages != HandoutPages::Summary) TRY(writer.exercises());
    if (options.answers) TRY(writer.answers());
    return writer.finish(title);
}

ErrorOr<Handout> exportHandout(const Lesson& lesson, const AssetStore& assets, const HandoutOptions& options,
                               const std::string& path) {
    Handout handout = TRY(makeHandout(lesson, assets, options));
    TRY(writeFileReplacing(path, [&](std::FILE* out) {
        return std::fwrite(handout.pdf.data(), 1, handout.pdf.size(), out) == handout.pdf.size();
    }));
    return handout;
}

}  // namespace lesson
