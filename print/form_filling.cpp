#include "print/form_filling.h"

#include "model/case_record.h"
#include "model/main_screen.h"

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
void fillName(Page& page, const Big5String& name, const TextMeasure& measure) {
    if (name.size() <= 30) {
        page.setField(fields::kNameUpper, Big5String());
        page.setField(fields::kNameLower, name);
    } else {
        const std::vector<Big5String> pieces = big5::splitAt(name, {30});
        page.setField(fields::kNameUpper, pieces[0]);
        page.setField(fields::kNameLower, pieces[1]);
    }
    setOneSize(page, fields::kNameUpper, fields::kNameLower, measure);
}

// The header fields that every form page has.
void fillApplicant(Page& page, const CaseRecord& r, const TextMeasure& measure) {
    fillName(page, r.applicantName, measure);
    page.setField(fields::kApplicantId, orBlank(r.applicantId));
    page.setField(fields::kAddress, orBlank(r.applicantAddress));
    page.setField(fields::kPhone, orBlank(r.applicantPhone));
    page.setField(fields::kContactPerson, orBlank(r.contactPerson));
    page.setField(fields::kDeclarationNo, printedDeclarationNo(r.importDeclarationNo));
}

struct ProductField {
    fields::Name field;
    int column;
};

// Product fields by the number of lines: none, "空白"; one, the cells of the
// line (an empty cell prints nothing); two or more, "如附表".
void fillProducts(Page& page, const ProductGrid& grid, std::initializer_list<ProductField> fields) {
    const int n = grid.dataRowCount();
    for (const ProductField& f : fields) {
        if (n == 0) {
            page.setField(f.field, blankPlaceholder());
        } else if (n == 1) {
            page.setField(f.field, grid.cell(f.column, 1));
        } else {
            page.setField(f.field, seeAttachment());
        }
    }
}

Big5String markIf(bool set) {
    return set ? checkMark() : Big5String();
}

void fillExemption(Page& page, const CaseRecord& r, const ProductGrid& grid, const TextMeasure& measure) {
    fillApplicant(page, r, measure);
    page.setField(fields::exemption::kOriginImport, markIf(r.origin == 0));
    page.setField(fields::exemption::kOriginDomestic, markIf(r.origin != 0));
    page.setField(fields::exemption::kAttachImportDeclaration, markIf(r.attachImportDeclaration));
    page.setField(fields::exemption::kAttachIdentityProof, markIf(r.attachIdentityProof));
    page.setField(fields::exemption::kAttachProductionPlan, markIf(r.attachProductionPlan));
    page.setField(fields::exemption::kAttachOther, markIf(r.attachOther));
    page.setField(fields::exemption::kAttachOtherText, r.attachOther ? r.attachOtherText : Big5String());

    page.setField(fields::exemption::kUsage1, markIf(r.usage == 1));
    page.setField(fields::exemption::kUsage2, markIf(r.usage == 2));
    page.setField(fields::exemption::kUsage3, markIf(r.usage == 3));
    page.setField(fields::exemption::kUsage4Or6, markIf(r.usage == 4 || r.usage == 6));
    page.setField(fields::exemption::kUsage5, markIf(r.usage == 5));
    if (r.usage == 4) {
        page.setField(fields::exemption::kUsage4Or6Line, big5::literal("□輸入或國內產製之商品供加工、組裝於(") +
                                                             r.assembledProduct + big5::literal(")後輸出。"));
    } else if (r.usage == 6) {
        page.setField(fields::exemption::kUsage4Or6Line, big5::literal("□輸入或國內產製之商品供原件再輸出。"));
    } else {
        page.setField(fields::exemption::kUsage4Or6Line,
                      big5::literal("□係輸入或國內產製之商品供加工、組裝於(     )後輸出或原件再輸出，依商品免驗辦法"));
    }

    fillProducts(page, grid,
                 {{fields::exemption::kDeclarationItem, 0},
                  {fields::exemption::kCccCode, 1},
                  {fields::exemption::kProductName, 2},
                  {fields::exemption::kSpecification, 3},
                  {fields::exemption::kModel, 4},
                  {fields::exemption::kQuantity, 5},
                  {fields::exemption::kUnit, 6}});
}

void fillWriteOff(Page& page, const CaseRecord& r, const ProductGrid& grid, const TextMeasure& measure) {
    fillApplicant(page, r, measure);
    page.setField(fields::kNoticeNo, printedNoticeNo(r));
    fillProducts(page, grid,
                 {{fields::writeoff::kNoticeItem, 0},
                  {fields::writeoff::kProductRowNo, 1},
                  {fields::writeoff::kProductName, 2},
                  {fields::writeoff::kExportDeclaration, 3},
                  {fields::writeoff::kOtherDocumentNo, 4},
                  {fields::writeoff::kQuantity, 5},
                  {fields::writeoff::kWriteOffItem, 6}});
}

// The reason in three lines of 54 bytes (27 Chinese characters, the width of
// the area); line breaks inside a piece start new lines when printed. The whole
// reason takes one size: when a piece is wider than the area, every line is set
// at the size its widest piece fits in (and wraps only below the smallest
// size), at the line step of that size; lines beyond the area's three run on in
// the empty form below it.
void fillExtension(Page& page, const CaseRecord& r, const TextMeasure& measure) {
    fillApplicant(page, r, measure);
    page.setField(fields::kNoticeNo, printedNoticeNo(r));
    page.clearList(kReasonMemo);
    const FieldDef& area = page.field(kReasonMemo);
    if (r.extensionReason.empty()) {
        page.appendLine(kReasonMemo, setLineToFit(blankPlaceholder(), true, area.font, area.width, measure));
        return;
    }
    std::vector<Big5String> lines;
    auto append = [&](Big5String piece) { lines.push_back(std::move(piece)); };
    std::vector<Big5String> pieces = big5::splitAt(r.extensionReason, {54, 54});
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
        page.appendLine(kReasonMemo, BoxLine{std::move(line), true, size, 0});
    }
}

void fillUseChange(Page& page, const CaseRecord& r, const ProductGrid& grid, const TextMeasure& measure) {
    // The wording follows the kind of application, and four fields move with
    // their captions.
    const bool supplementary = r.supplementaryInspection;
    page.setField(fields::usechange::kTitle,
                  big5::literal(supplementary ? "免驗商品補辦檢驗申請書" : "免驗商品變更免驗原因申請書"));
    page.setField(fields::usechange::kQuantityCaption, big5::literal(supplementary ? "補辦檢驗數量：" : "變更數量："));
    page.setField(fields::usechange::kUsageCaption, big5::literal(supplementary ? "補辦檢驗用途：" : "變更後用途："));
    page.setField(fields::usechange::kReasonCaption,
                  big5::literal(supplementary ? "補辦檢驗原因說明(檢附文件)：" : "變更原因說明(檢附文件)："));
    page.placeField(fields::usechange::kQuantity, supplementary ? 139.1 : 130.9, 0);
    page.placeField(fields::usechange::kUsage, supplementary ? 43.1 : 39.9, 0);
    page.placeField(fields::usechange::kReasonUpper, supplementary ? 78.8 : 68.2, supplementary ? 123.0 : 128.3);
    page.placeField(fields::usechange::kReasonLower, supplementary ? 78.8 : 68.2, supplementary ? 123.0 : 128.3);

    fillApplicant(page, r, measure);
    page.setField(fields::kNoticeNo, printedNoticeNo(r));
    fillProducts(page, grid,
                 {{fields::usechange::kNoticeItem, 0},
                  {fields::usechange::kProductRowNo, 1},
                  {fields::usechange::kProductName, 2},
                  {fields::usechange::kQuantity, 3},
                  {fields::usechange::kUsage, 4}});

    const int n = grid.dataRowCount();
    if (n == 0) {
        page.setField(fields::usechange::kReasonUpper, Big5String());
        page.setField(fields::usechange::kReasonLower, blankPlaceholder());
    } else if (n == 1) {
        const Big5String reason = grid.cell(5, 1);
        if (reason.size() <= 60) {
            page.setField(fields::usechange::kReasonUpper, reason);
            page.setField(fields::usechange::kReasonLower, Big5String());
        } else {
            const std::vector<Big5String> pieces = big5::splitAt(reason, {60, 120});
            page.setField(fields::usechange::kReasonUpper, pieces[0]);
            page.setField(fields::usechange::kReasonLower, pieces[1]);
        }
    } else {
        page.setField(fields::usechange::kReasonUpper, Big5String());
        page.setField(fields::usechange::kReasonLower, seeAttachment());
    }
    // A reason over both lines takes one size.
    setOneSize(page, fields::usechange::kReasonUpper, fields::usechange::kReasonLower, measure);
    // The upper reason line may take the lower line's room while that is empty.
    page.setPlace(fields::usechange::kReasonUpper, 198,
                  page.fieldText(fields::usechange::kReasonLower).empty() ? 195 : 190);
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
    for (const Big5String& part : record.noticeParts) {
        if (part.empty()) {
            return blankPlaceholder();
        }
    }
    return record.noticeNo();
}

void FillFormPage(PageSet& pages, const MainScreen& screen, CaseKind kind, const TextMeasure& measure) {
    Page& page = pages.formPage(kind);
    const CaseRecord r = screen.record(kind);
    switch (kind) {
        case CaseKind::Exemption: fillExemption(page, r, screen.gridFor(kind), measure); break;
        case CaseKind::WriteOff: fillWriteOff(page, r, screen.gridFor(kind), measure); break;
        case CaseKind::Extension: fillExtension(page, r, measure); break;
        case CaseKind::UseChange: fillUseChange(page, r, screen.gridFor(kind), measure); break;
    }
}

}  // namespace kva::print
