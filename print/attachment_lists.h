#pragma once
// The attachment lists: every product line of a case with two or more lines,
// as fixed-width text lines on the DA pages (Exemption) or DB pages (WriteOff,
// UseChange), a fixed number of entries per page.
//
// Column widths and positions count bytes of Big5 text; a cell cut over two
// lines never breaks a Chinese character (the character goes to the later
// piece, and the earlier piece is padded so the columns stay aligned).

#include <vector>

#include "common/big5.h"
#include "model/case_kind.h"
#include "model/product_grid.h"
#include "print/page_set.h"
#include "print/text_wrap.h"

namespace kva {
class MainScreen;
}

namespace kva::print {

/// The family that lists the lines of a kind (Extension has none: DA is returned
/// but never used).
AttachmentFamily attachmentFamily(CaseKind kind);

/// Entries per page: 10 (Exemption, WriteOff) or 9 (UseChange).
int entriesPerPage(CaseKind kind);

/// Pages used for n product lines when every page holds its full number of
/// entries: none below two lines, else one page per started group of entries.
int attachmentPagesUsed(CaseKind kind, int n);

/// One list line of an entry, and the byte at which its last value begins (0:
/// the line is one text): a line too wide for the list sets that value smaller
/// and keeps the columns before it under their headings.
struct EntryLine {
    Big5String text;
    std::size_t valueAt = 0;
    /// The values of a line in columns, each with its column (empty: the line
    /// is one text): a value too wide for its column is set smaller to fit it,
    /// and the columns after it stay under their headings.
    std::vector<ColumnValue> columns{};
};

/// The list lines of one product line on page `pageIndex` (from 0) of its
/// family: the column line, its continuation lines (one for Exemption, two for
/// UseChange, none for WriteOff), "品名: " and the name, and the underscore
/// separator (112 underscores on the first DA page, 106 elsewhere).
std::vector<EntryLine> attachmentEntry(CaseKind kind, const ProductGrid::Row& cells, int pageIndex);

/// Fills the list areas of the kind's family from its grid (every existing page
/// is cleared; the used ones get their entries in grid order) and, on the DB
/// pages, the headings of the kind. For WriteOff, order the lines first
/// (SortWriteOffLines).
///
/// Each line is set to fit the list's width (setLineToFit): a line wider than
/// the list is set smaller, and wraps only below the smallest size. A page
/// takes at most its number of entries, and only entries whose printed lines
/// (as `measure` sets them) all fit below those before: an entry that
/// does not fit goes whole on the next page. Lists longer than the built-in
/// pages go on over further pages, so no line is left off the printout.
/// Returns the number of pages used.
int FillAttachmentPages(PageSet& pages, const MainScreen& screen, CaseKind kind,
                        const TextMeasure& measure = CellWidthMeasure());

/// The attachment pages filled one at a time, as FillAttachmentPages fills them
/// all: the constructor clears the family's pages (and sets the DB headings),
/// each next() fills the next page used and returns it, nullptr once every line
/// is placed. A print drawn as it goes empties each page's list once it is
/// composed, so a long list is never held whole. The page set, the screen and
/// `measure` must outlive the filler.
class AttachmentFiller {
public:
    AttachmentFiller(PageSet& pages, const MainScreen& screen, CaseKind kind, const TextMeasure& measure);

    Page* next();
    /// The pages filled so far.
    int pagesFilled() const { return page_ + 1; }

private:
    void startPage(Page& page, int k) const;

    PageSet& pages_;
    const ProductGrid& grid_;
    const TextMeasure& measure_;
    CaseKind kind_;
    AttachmentFamily family_;
    bool supplementary_;
    int rows_;
    int row_ = 1;    ///< the next product line to place
    int page_ = -1;  ///< the page filled last
};

/// Orders the rows of the WriteOff grid by item number (as a number of up to
/// three digits), then by 商品列號, 品名, 出口報單, 其他核銷文件號碼, 核銷項次 and
/// 核銷數量, as text of the Traditional Chinese (Taiwan) locale without regard to
/// letter case; rows whose keys are equal keep their order. Each ordered row's item
/// is written back as its whole number ("012" becomes "12"). Rows whose item is
/// empty keep their order and follow the ordered rows.
///
/// When an item is not a whole number, nothing changes: the error is shown
/// through the screen's prompts and false is returned.
bool SortWriteOffLines(MainScreen& screen);

}  // namespace kva::print
