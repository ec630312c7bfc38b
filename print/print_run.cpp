/*
 * Turns the case shown on the screen into printable pages. The form page is filled first; two or
 * more product rows also ready a filler that yields attachment pages on demand. Composing then
 * drains that filler into one document, form first. Filled texts live in the page set, which the
 * run only points into, so the set must outlive the run.
 */
#include "print/print_run.h"

#include "model/case_record.h"
#include "model/main_screen.h"
#include "print/attachment_lists.h"
#include "print/form_filling.h"

namespace kva::print {

std::vector<const Page*> printRunPages(PageSet& pages, CaseKind kind, int attachmentPages) {
    std::vector<const Page*> out{&pages.formPage(kind)};
    const AttachmentFamily family = attachmentFamily(kind);
    for (int k = 0; k < attachmentPages; ++k) {
        out.push_back(&pages.attachmentPage(family, k));
    }
    return out;
}

namespace {

// The name of the application printed: the form's title.
Big5String formName(const PageSet& pages, CaseKind kind) {
    // The last kind reads its title off the page, so the form must already be filled; otherwise a
    // title from an earlier print could come back.
    switch (kind) {
        case CaseKind::Exemption: return big5::literal("應施檢驗商品免驗申請書");
        case CaseKind::WriteOff: return big5::literal("免驗商品核銷申請書");
        case CaseKind::Extension: return big5::literal("免驗商品延展申請書");
        case CaseKind::UseChange: break;
    }
    return pages.formPage(kind).fieldText(fields::usechange::kTitle);  // its wording follows the case
}

}  // namespace

std::optional<FilledPrintRun> FillPrintRun(MainScreen& screen, PageSet& pages, const TextMeasure& measure) {
    const CaseKind kind = screen.currentKind();
    FillFormPage(pages, screen, kind, measure);
    // Extension counts as zero rows without asking for a grid, so it never gets attachments. One
    // row stays on the form alone; two start the list.
    const int n = kind == CaseKind::Extension ? 0 : screen.gridFor(kind).dataRowCount();
    FilledPrintRun run;
    if (n >= 2) {
        // A failed sort ends the run here, with the form page already filled.
        if (kind == CaseKind::WriteOff && !SortWriteOffLines(screen)) {
            return std::nullopt;
        }
        run.attachments = std::make_unique<AttachmentFiller>(pages, screen, kind, measure);
    }
    run.author = screen.record(kind).text(Field::ApplicantName);
    run.title = formName(pages, kind);
    if (!run.author.empty()) {
        run.title += big5::literal(" - ") + run.author;
    }
    run.form = &pages.formPage(kind);
    return run;
}

std::optional<Document> ComposePrintRun(MainScreen& screen, PageSet& pages, const TextMeasure& measure) {
    const std::optional<FilledPrintRun> run = FillPrintRun(screen, pages, measure);
    if (!run) {
        return std::nullopt;
    }
    Document doc;
    doc.author = run->author;
    doc.title = run->title;
    doc.pages.push_back(run->form->compose());
    if (run->attachments) {
        // Each page is composed before the next is requested.
        while (const Page* page = run->attachments->next()) {
            doc.pages.push_back(page->compose());
        }
    }
    return doc;
}

std::optional<Document> ComposePrintRun(MainScreen& screen, const TextMeasure& measure) {
    PageSet pages;
    return ComposePrintRun(screen, pages, measure);
}

}  // namespace kva::print
