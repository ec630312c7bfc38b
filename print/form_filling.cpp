#include "print/form_filling.h"

#include "model/case_record.h"
#include "model/main_screen.h"
#include "print/form_table.h"

namespace kva::print {

namespace {

Big5String orBlank(const Big5String& value) {
    return value.empty() ? blankPlaceholder() : value;
}

// A value printed over two fields takes one size: the largest at which each
// piece fits its line, or the smallest, at which a piece too wide wraps (the
// painter sets either smaller where its own measure says it does not fit).
void setOneSize(Page& page, fields::Name first, fields::Name second, const TextMeasure& measure) {
    const fields::Name parts[] = {first, second};
    for (const fields::Name part : parts) {
        page.setFieldSize(part, 0);
    }
    auto fitsAt = [&](const Font& f) {
        for (const fields::Name part : parts) {
            const FieldDef& def = page.field(part);
            const double width = def.placeRight > def.x ? def.placeRight - def.x : def.width;
            for (const std::u16string& para : printableParagraphs(page.fieldText(part))) {
                if (measure.widthMm(para, f) > width + 0.01) {
                    return false;
                }
            }
        }
        return true;
    };
    const Font font = page.field(second).font;
    if (page.fieldText(first).empty() || page.fieldText(second).empty() || fitsAt(font)) {
        return;
    }
    const double size = largestSizeThatFits(font, fitsAt);
    for (const fields::Name part : parts) {
        page.setFieldSize(part, size > 0 ? size : kSmallestPointSize);
    }
}

// The applicant name over two fields: a name of up to 30 bytes goes on the line
// beside the caption; a longer one puts its first 30 bytes on the line above
// and the rest beside the caption, both lines at one size. A character that the
// cut would break goes to the lower line.
Big5String namePiece(const Big5String& name, bool upper) {
    if (name.size() <= 30) {
        return upper ? Big5String() : name;
    }
    return big5::splitAt(name, {30})[upper ? 0 : 1];
}

// A product field by the number of lines: none, "空白"; one, the cell of the
// line (an empty cell prints nothing); two or more, "如附表".
Big5String productValue(const ProductGrid& grid, int column) {
    const int n = grid.dataRowCount();
    if (n == 0) {
        return blankPlaceholder();
    }
    return n == 1 ? grid.cell(column, 1) : seeAttachment();
}

// The UseChange reason from the product grid over two lines: with one product
// line its first 60 bytes on the upper line and the next 60 on the lower;
// otherwise "空白" or "如附表" on the lower line.
Big5String gridReasonPiece(const ProductGrid& grid, int column, bool upper) {
    const int n = grid.dataRowCount();
    if (n != 1) {
        return upper ? Big5String() : (n == 0 ? blankPlaceholder() : seeAttachment());
    }
    const Big5String reason = grid.cell(column, 1);
    if (reason.size() <= 60) {
        return upper ? reason : Big5String();
    }
    return big5::splitAt(reason, {60, 120})[upper ? 0 : 1];
}

Big5String markIf(bool set) {
    return set ? checkMark() : Big5String();
}

// The first line of the usage 4/6 option: the form's text, or for usages 4
// and 6 the text of the chosen one.
Big5String usageLine(const CaseRecord& r) {
    if (r.item(Field::Usage) == 4) {
        return big5::literal("□輸入或國內產製之商品供加工、組裝於(") + r.text(Field::AssembledProduct) +
               big5::literal(")後輸出。");
    }
    if (r.item(Field::Usage) == 6) {
        return big5::literal("□輸入或國內產製之商品供原件再輸出。");
    }
    return big5::literal("□係輸入或國內產製之商品供加工、組裝於(     )後輸出或原件再輸出，依商品免驗辦法");
}

// The reason in three lines of 54 bytes (27 Chinese characters, the width of
// the area); line breaks inside a piece start new lines when printed. The whole
// reason takes one size: when a piece is wider than the area, every line is set
// at the size its widest piece fits in (and wraps only below the smallest
// size), at the line step of that size; lines beyond the area's three run on in
// the empty form below it.
void fillReasonLines(Page& page, fields::Name name, const Big5String& reason, const TextMeasure& measure) {
    page.clearList(name);
    const FieldDef& area = page.field(name);
    if (reason.empty()) {
        page.appendLine(name, setLineToFit(blankPlaceholder(), true, area.font, area.width, measure));
        return;
    }
    std::vector<Big5String> lines;
    auto append = [&](Big5String piece) { lines.push_back(std::move(piece)); };
    std::vector<Big5String> pieces = big5::splitAt(reason, {54, 54});
    // A CR LF pair is one line break: keep it whole in the later piece.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        std::string& a = pieces[i].bytes();
        std::string& b = pieces[i + 1].bytes();
        if (!a.empty() && a.back() == '\r' && !b.empty() && b.front() == '\n') {
            a.pop_back();
            b.insert(b.begin(), '\r');
        }
    }
    append(pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (!pieces[i].empty()) {
            append(pieces[i]);
        }
    }
    double size = 0;  // the box's font
    for (const Big5String& line : lines) {
        const double own = setLineToFit(line, true, area.font, area.width, measure).pointSize;
        if (own > 0 && (size == 0 || own < size)) {
            size = own;
        }
    }
    for (Big5String& line : lines) {
        page.appendLine(name, BoxLine{std::move(line), true, size, 0});
    }
}

// Sets one printed field from its row.
void fillField(Page& page, const FormField& f, const CaseRecord& r, const ProductGrid& grid,
               const TextMeasure& measure) {
    const auto text = [&] { return r.text(*f.field); };
    switch (f.fill) {
        case Fill::OrBlank: page.setField(f.name, orBlank(text())); break;
        case Fill::DeclarationNo: page.setField(f.name, printedDeclarationNo(text())); break;
        case Fill::NoticeNo: page.setField(f.name, printedNoticeNo(r)); break;
        case Fill::NameUpper: page.setField(f.name, namePiece(text(), true)); break;
        case Fill::NameLower: page.setField(f.name, namePiece(text(), false)); break;
        case Fill::MarkIfItem: {
            const int item = r.item(*f.field);
            page.setField(f.name, markIf(item == f.item || item == f.otherItem));
            break;
        }
        case Fill::MarkUnlessItem: page.setField(f.name, markIf(r.item(*f.field) != f.item)); break;
        case Fill::MarkIfFlag: page.setField(f.name, markIf(r.flag(*f.field))); break;
        case Fill::TextIfFlag: page.setField(f.name, r.flag(*f.flag) ? text() : Big5String()); break;
        case Fill::UsageLine: page.setField(f.name, usageLine(r)); break;
        case Fill::Product: page.setField(f.name, productValue(grid, f.item)); break;
        case Fill::GridReasonUpper: page.setField(f.name, gridReasonPiece(grid, f.item, true)); break;
        case Fill::GridReasonLower: page.setField(f.name, gridReasonPiece(grid, f.item, false)); break;
        case Fill::ReasonLines: fillReasonLines(page, f.name, text(), measure); break;
        case Fill::Wording: page.setField(f.name, big5::literal(r.flag(*f.field) ? f.flagText : f.text)); break;
    }
}

// The fields of a UseChange application for supplementary inspection move
// with their longer captions.
void placeUseChange(Page& page, bool supplementary) {
    page.placeField(fields::usechange::kQuantity, supplementary ? 139.1 : 130.9, 0);
    page.placeField(fields::usechange::kUsage, supplementary ? 43.1 : 39.9, 0);
    page.placeField(fields::usechange::kReasonUpper, supplementary ? 78.8 : 68.2, supplementary ? 123.0 : 128.3);
    page.placeField(fields::usechange::kReasonLower, supplementary ? 78.8 : 68.2, supplementary ? 123.0 : 128.3);
}

// A value printed over two fields (the upper and the lower of `upper`'s and
// `lower`'s kind of row) takes one size.
void setPairSize(Page& page, CaseKind kind, Fill upper, Fill lower, const TextMeasure& measure) {
    const FormField* a = formField(kind, upper);
    const FormField* b = formField(kind, lower);
    if (a != nullptr && b != nullptr) {
        setOneSize(page, a->name, b->name, measure);
    }
}

}  // namespace

Big5String blankPlaceholder() {
    return big5::literal("空白");
}
Big5String seeAttachment() {
    return big5::literal("如附表");
}
Big5String checkMark() {
    return big5::literal("ˇ");
}

Big5String printedDeclarationNo(const Big5String& value) {
    if (value.empty()) {
        return blankPlaceholder();
    }
    const std::vector<Big5String> pieces = big5::splitAt(value, {2, 2, 3, 4});
    Big5String out = pieces[0];
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        out += '/';
        out += pieces[i];
    }
    return out;
}

Big5String printedNoticeNo(const CaseRecord& record) {
    for (const Field part : kNoticeFields) {
        if (record.text(part).empty()) {
            return blankPlaceholder();
        }
    }
    return record.noticeNo();
}

void FillFormPage(PageSet& pages, const MainScreen& screen, CaseKind kind, const TextMeasure& measure) {
    Page& page = pages.formPage(kind);
    const CaseRecord r = screen.record(kind);
    const ProductGrid& grid = screen.gridFor(kind);
    if (kind == CaseKind::UseChange) {
        placeUseChange(page, r.flag(Field::SupplementaryInspection));
    }
    for (const FormField& f : kFormFields) {
        if (f.kind == kind) {
            fillField(page, f, r, grid, measure);
        }
    }
    setPairSize(page, kind, Fill::NameUpper, Fill::NameLower, measure);
    setPairSize(page, kind, Fill::GridReasonUpper, Fill::GridReasonLower, measure);
    // The upper reason line may take the lower line's room while that is empty.
    const FormField* upper = formField(kind, Fill::GridReasonUpper);
    const FormField* lower = formField(kind, Fill::GridReasonLower);
    if (upper != nullptr && lower != nullptr) {
        page.setPlace(upper->name, upper->right, page.fieldText(lower->name).empty() ? upper->bottom : lower->y);
    }
}

}  // namespace kva::print
