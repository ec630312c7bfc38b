#pragma once
// The print run: the pages of the shown case, filled and chained into one
// document, exactly as the print command shows them in its preview and as
// `kvatool pdf` writes them.

#include <memory>
#include <optional>
#include <vector>

#include "model/case_kind.h"
#include "print/attachment_lists.h"
#include "print/document.h"
#include "print/page_set.h"
#include "print/text_wrap.h"

namespace kva {
class MainScreen;
}

namespace kva::print {

/// The pages a print of `kind` appends, in order: the form page, then the first
/// `attachmentPages` pages of its attachment family.
std::vector<const Page*> printRunPages(PageSet& pages, CaseKind kind, int attachmentPages);

/// A print run filled as it is drawn: the form page is filled, the attachment
/// pages are filled one at a time when asked for, so that a long run is never
/// held filled or composed whole.
struct FilledPrintRun {
    Big5String title;   ///< the form's name, and the applicant's after " - "
    Big5String author;  ///< the applicant's name
    const Page* form = nullptr;
    /// The attachment pages, after the form; none with fewer than two product lines.
    std::unique_ptr<AttachmentFiller> attachments;
};

/// Fills the form page of the shown case as ComposePrintRun does (WriteOff
/// lines are ordered first) and readies its attachment pages; `measure` must
/// outlive the run. Nothing when the WriteOff lines cannot be ordered.
std::optional<FilledPrintRun> FillPrintRun(MainScreen& screen, PageSet& pages, const TextMeasure& measure);

/// Fills the form page of the shown kind and, with two or more product lines,
/// its attachment pages (WriteOff lines are ordered first, and the grid keeps
/// that order), then composes the sheets. Nothing when the WriteOff lines
/// cannot be ordered: the message has been shown and the grid is unchanged.
/// `measure` gives the widths the lines print with (the painter's fonts, for a
/// print that is drawn).
std::optional<Document> ComposePrintRun(MainScreen& screen, PageSet& pages,
                                        const TextMeasure& measure = CellWidthMeasure());

/// The same with a page set of its own, for a one-off print.
std::optional<Document> ComposePrintRun(MainScreen& screen, const TextMeasure& measure = CellWidthMeasure());

}  // namespace kva::print
