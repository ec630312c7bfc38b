#pragma once
// Filling the application form page of a kind from the case on the screen.
//
// Values are printed as they are held: nothing is trimmed, checked or
// converted. Empty values print the placeholder "空白" where the form asks for
// one; with two or more product lines every product field says "如附表" and
// the attachment pages list the lines.

#include "common/big5.h"
#include "model/case_kind.h"
#include "print/page_set.h"
#include "print/text_wrap.h"

namespace kva {
class MainScreen;
struct CaseRecord;
}  // namespace kva

namespace kva::print {

/// "空白": printed for an empty value.
Big5String blankPlaceholder();
/// "如附表": printed in the product fields when the attachment pages list the lines.
Big5String seeAttachment();
/// "ˇ": the check mark printed over the box of a chosen option.
Big5String checkMark();

/// The declaration number as printed: pieces of 2, 2, 3, 4 and 5 bytes joined
/// by four "/" (shorter values give shorter or empty pieces, still with all four
/// slashes); "空白" for an empty value.
Big5String printedDeclarationNo(const Big5String& value);

/// The notice number joined from its six parts, or "空白" when any part is empty.
Big5String printedNoticeNo(const CaseRecord& record);

/// Fills every field of the form page of `kind` from the screen (its tab and
/// its product grid), so that nothing of an earlier print remains.
/// `measure` gives the widths the lines of a list field print with.
void FillFormPage(PageSet& pages, const MainScreen& screen, CaseKind kind,
                  const TextMeasure& measure = CellWidthMeasure());

}  // namespace kva::print
