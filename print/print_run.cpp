#include "print/print_run.h"

#include "model/main_screen.h"
#include "print/attachment_lists.h"
#include "print/form_filling.h"

namespace kva::print {

std::vector<const Page*> printRunPages(PageSet& pages, CaseKind kind, int n) {
    std::vector<const Page*> out{&pages.formPage(kind)};
    const int used = attachmentPagesUsed(kind, n);
    const AttachmentFamily family = attachmentFamily(kind);
    for (int k = 0; k < used; ++k) {
        out.push_back(&pages.attachmentPage(family, k));
    }
    return out;
}

std::optional<Document> ComposePrintRun(MainScreen& screen, PageSet& pages) {
    const CaseKind kind = screen.currentKind();
    FillFormPage(pages, screen, kind);
    const int n = kind == CaseKind::Extension ? 0 : screen.gridFor(kind).dataRowCount();
    if (n >= 2) {
        if (kind == CaseKind::WriteOff && !SortWriteOffLines(screen)) {
            return std::nullopt;
        }
        FillAttachmentPages(pages, screen, kind);
    }
    Document doc;
    for (const Page* page : printRunPages(pages, kind, n)) {
        doc.pages.push_back(page->compose());
    }
    return doc;
}

std::optional<Document> ComposePrintRun(MainScreen& screen) {
    PageSet pages;
    return ComposePrintRun(screen, pages);
}

}  // namespace kva::print
