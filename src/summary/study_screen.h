// The contents and the glossary: screens of links to summary pages (params
// "links": each control, the page it opens and the frame it stands on), a
// «رجوع» button `Back` (Escape too) and an Exit button; the contents also lead
// to the glossary (`Glossary`) and mark the page they were opened from (the
// clip `mark`, one frame per page); a glossary of several pages pages with
// `P` and `N` (params "paged").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "paging/pager.h"
#include "runtime/behaviour.h"

namespace lesson {

struct StudyLink {
    std::string control;
    int page = 1;   // the summary page it opens
    int frame = 1;  // the frame of the screen it stands on
};

class StudyIndex final : public Behaviour {
public:
    StudyIndex(std::vector<StudyLink> links, bool paged) : links_(std::move(links)), paged_(paged) {}
    void attach(Clip& clip) override;
    void describe(nlohmann::json& entry) const override;
    KeyboardRoles keyboardRoles() const override;
    static BehaviourKind kind();

private:
    void enter(int frame);

    Clip* clip_ = nullptr;
    std::vector<StudyLink> links_;
    bool paged_;
    std::unique_ptr<Pager> pager_;
};

}  // namespace lesson
