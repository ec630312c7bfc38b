/*
 * Turns the rows of a product grid into fixed-width lines and spreads them over the attachment
 * pages. attachmentEntry composes one row according to the case kind; AttachmentFiller sets those
 * lines to the list area's width, counts what they take when printed and starts a new page when an
 * entry no longer fits. The filler reads rows in grid order, so SortWriteOffLines, which reorders
 * the grid itself, has to run before it to have any effect. Widths and positions are counted in
 * Big5 bytes, two for a Chinese character.
 */
#include "print/attachment_lists.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "common/text_helpers.h"
#include "common/text_order.h"
#include "model/main_screen.h"

namespace kva::print {

namespace {

Big5String pad(const Big5String& text, int width) {
    return PadRightSpaces(text, width);
}
Big5String blanks(int width) {
    return PadRightSpaces(Big5String(), width);
}

// Rows may be shorter than the columns asked for; a missing cell reads as empty.
Big5String cellOf(const ProductGrid::Row& cells, std::size_t col) {
    return col < cells.size() ? cells[col] : Big5String();
}

// A line built column by column: each value padded to its column's width (a
// longer one as it is), the last one as it is; the values keep their columns.
class ColumnLine {
public:
    ColumnLine& add(const Big5String& value, std::size_t width) {
        // at_ is the column's nominal start, the sum of the widths so far, not the length of
        // text_. After a value longer than its width the two differ. Width 0 marks the last value
        // and leaves at_ where it is.
        columns_.push_back(ColumnValue{value, at_, width});
        text_ += width > 0 ? pad(value, static_cast<int>(width)) : value;
        at_ += width;
        return *this;
    }
    ColumnLine& skip(std::size_t bytes) {
        text_ += blanks(static_cast<int>(bytes));
        at_ += bytes;
        return *this;
    }
    /// The line; its last value (when not empty) is the one that may run to the edge.
    EntryLine line() const {
        // The second member is the byte where the open-ended last value starts, or 0 when there is
        // none. It is measured from the end of the text, so it stays right even when an earlier
        // value ran past its column.
        const bool lastValue = !columns_.empty() && columns_.back().width == 0 && !columns_.back().text.empty();
        return EntryLine{text_, lastValue ? text_.size() - columns_.back().text.size() : 0, columns_};
    }

private:
    Big5String text_;
    std::size_t at_ = 0;
    std::vector<ColumnValue> columns_;
};

EntryLine nameLine(const ProductGrid::Row& cells) {
    // The value starts right after the label, at byte 6: two characters of two bytes, a colon and
    // a blank.
    const Big5String label = big5::literal("品名: ");
    return {label + cellOf(cells, 2), label.size()};
}

// The rule's length depends on the page, 112 on the first DA page and 106 elsewhere, so an entry
// made for one page can't simply be moved to another.
Big5String separator(CaseKind kind, int pageIndex) {
    const bool firstDa = attachmentFamily(kind) == AttachmentFamily::DA && pageIndex == 0;
    return Big5String(std::string(firstDa ? 112 : 106, '_'));
}

// 報單項次 7, CCC.CODE 14, 規格 23, 型號 27, 數量 10, 單位; a long specification or
// model goes on under its column on the continuation line.
std::vector<EntryLine> exemptionEntry(const ProductGrid::Row& cells, int pageIndex) {
    const Big5String spec = cellOf(cells, 3);
    const Big5String model = cellOf(cells, 4);
    ColumnLine line;
    line.add(cellOf(cells, 0), 7).add(cellOf(cells, 1), 14);
    ColumnLine continuation;
    // 21 is 7 + 14, the start of the specification column.
    continuation.skip(21);
    bool continued = false;
    Big5String modelRest;
    if (spec.size() > 23) {
        // The first piece is cut at 22 but padded to 23, which keeps a blank between it and the
        // model.
        const std::vector<Big5String> p = big5::splitAt(spec, {22});
        line.add(p[0], 23);
        continuation.add(p[1], 23);
        continued = true;
    } else {
        line.add(spec, 23);
    }
    if (model.size() > 26) {
        const std::vector<Big5String> p = big5::splitAt(model, {27});
        line.add(p[0], 27);
        if (spec.size() <= 23) {
            // With no specification text to carry on, blanks fill its column, so the rest of the
            // model still starts at 21 + 23 = 44, under the model above.
            continuation.skip(23);
        }
        modelRest = p[1];
        continuation.add(modelRest, 0);
        continued = true;
    } else {
        line.add(model, 27);
    }
    line.add(Big5String::ascii("  ") + cellOf(cells, 5), 10).add(cellOf(cells, 6), 0);
    EntryLine rest = continuation.line();
    if (!continued) {
        rest.columns.clear();
    }
    // Always four lines: the continuation line is there even when nothing continues, as 21 blanks,
    // so short entries keep an even height. The separator must stay last, since next() treats the
    // last line as the rule.
    return {line.line(), rest, nameLine(cells), {separator(CaseKind::Exemption, pageIndex)}};
}

// 同意免驗項次 18, 商品列號 13, 出口報單 23, 其他核銷文件號碼 17, 核銷項次 7, 核銷數量.
std::vector<EntryLine> writeOffEntry(const ProductGrid::Row& cells, int pageIndex) {
    ColumnLine line;
    // The values start at bytes 0, 18, 31, 54, 71 and 78. Cell 6 is printed before cell 5, and
    // cell 2, the product name, goes on a line of its own.
    line.add(cellOf(cells, 0), 18)
        .add(cellOf(cells, 1), 13)
        .add(cellOf(cells, 3), 23)
        .add(cellOf(cells, 4), 17)
        .add(cellOf(cells, 6), 7)
        .add(cellOf(cells, 5), 0);
    return {line.line(), nameLine(cells), {separator(CaseKind::WriteOff, pageIndex)}};
}

// 同意免驗項次 19, 商品列號 13, 變更數量 10, 變更後用途 22, a blank, 變更原因 20; a
// long usage or reason goes on under its column on the two continuation lines.
std::vector<EntryLine> useChangeEntry(const ProductGrid::Row& cells, int pageIndex) {
    // Whatever the lengths, the entry has five lines: three for the values, then the name and the
    // separator. Usage starts at byte 19 + 13 + 10 = 42 and the reason at 42 + 22 + 1 = 65.
    const Big5String usage = cellOf(cells, 4);
    const Big5String reason = cellOf(cells, 5);
    ColumnLine line;
    line.add(cellOf(cells, 0), 19).add(cellOf(cells, 1), 13).add(cellOf(cells, 3), 10);
    std::array<Big5String, 2> usageRest;  // under 變更後用途 on the continuation lines
    if (usage.size() > 22) {
        // Two cuts give three pieces: one for the first line and one for each continuation line.
        const std::vector<Big5String> p = big5::splitAt(usage, {22, 22});
        line.add(p[0], 22);
        usageRest = {p[1], p[2]};
    } else {
        line.add(usage, 22);
    }
    line.skip(1);
    std::vector<EntryLine> lines;
    if (reason.size() > 20) {
        const std::vector<Big5String> p = big5::splitAt(reason, {20, 20});
        lines.push_back(line.add(p[0], 0).line());
        for (std::size_t i = 0; i < 2; ++i) {
            ColumnLine rest;
            rest.skip(42);
            if (usage.size() > 22) {
                // Width 23 is the usage column plus the blank after it, so the reason's next piece
                // lands at 42 + 23 = 65, under its first.
                rest.add(usageRest[i], 23);
            } else {
                rest.skip(23);
            }
            lines.push_back(rest.add(p[i + 1], 0).line());
        }
    } else {
        lines.push_back(line.add(pad(reason, 20), 0).line());
        for (const Big5String& rest : usageRest) {
            if (usage.size() <= 22) {
                // Neither text continues, yet the blank line is still added to keep the entry at
                // five lines.
                lines.push_back(EntryLine{blanks(21)});
            } else {
                ColumnLine under;
                lines.push_back(under.skip(42).add(pad(rest, 23), 0).line());
            }
        }
    }
    lines.push_back(nameLine(cells));
    lines.push_back({separator(CaseKind::UseChange, pageIndex)});
    return lines;
}

void setHeading(Page& page, fields::Name field, const char* utf8) {
    page.setField(field, utf8[0] ? big5::literal(utf8) : Big5String());
}

// The headings of a DB page for the kind printed. On the third page the two
// lines of the "出口報單" column are held by swapped fields.
void setDbHeadings(Page& page, int k, CaseKind kind, bool supplementary) {
    // k counts from 0. The swap matters only to the branch that uses `upper` and `lower`; the
    // use-change branch names its fields directly.
    const bool swapped = k == 2;
    const fields::Name upper = swapped ? fields::heading::kFifthLower : fields::heading::kFifthUpper;
    const fields::Name lower = swapped ? fields::heading::kFifthUpper : fields::heading::kFifthLower;
    setHeading(page, fields::heading::kItem, "進口報單項次");
    setHeading(page, fields::heading::kCccCode, "CCC.CODE");
    if (kind == CaseKind::UseChange) {
        setHeading(page, fields::heading::kThirdColumn, supplementary ? "數量    補辦檢驗用途" : "數量    變更用途");
        setHeading(page, fields::heading::kFourthColumn, "");
        // "變更原因" is the text of QRLabel5 whichever line that field holds.
        setHeading(page, fields::heading::kFifthUpper, "變更原因");
        setHeading(page, fields::heading::kFifthLower, "");
        setHeading(page, fields::heading::kQuantity, "");
    } else {
        setHeading(page, fields::heading::kThirdColumn, "出口報單號碼");
        setHeading(page, fields::heading::kFourthColumn, "核銷文件號碼");
        setHeading(page, upper, "出口報單");
        setHeading(page, lower, "項次");
        setHeading(page, fields::heading::kQuantity, "數量");
    }
}

// The item as a whole number, written in decimal without leading zeros or
// blanks; nothing when the text is not a whole number.
std::optional<Big5String> wholeNumberText(const Big5String& text) {
    // The indexing below rests on this check: a text of blanks alone would have no first character
    // to look at.
    if (!isWholeNumber(text)) {
        return std::nullopt;
    }
    const std::string& s = text.bytes();
    std::size_t i = s.find_first_not_of(' ');
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    // " +012" gives "12" and "-007" gives "-7". When only zeros are left the answer is a plain
    // "0", without a sign.
    const std::size_t firstNonZero = s.find_first_not_of('0', i);
    if (firstNonZero == std::string::npos) {
        return Big5String::ascii("0");
    }
    std::string digits = negative ? "-" : "";
    digits.append(s, firstNonZero);
    return Big5String(digits);
}

}  // namespace

AttachmentFamily attachmentFamily(CaseKind kind) {
    return kind == CaseKind::Exemption || kind == CaseKind::Extension ? AttachmentFamily::DA : AttachmentFamily::DB;
}

int entriesPerPage(CaseKind kind) {
    return kind == CaseKind::UseChange ? 9 : 10;
}

int attachmentPagesUsed(CaseKind kind, int n) {
    // A single entry takes no attachment page; next() has the same limit of two rows.
    if (kind == CaseKind::Extension || n < 2) {
        return 0;
    }
    const int per = entriesPerPage(kind);
    // Division rounded up: at ten a page, 10 entries give 19 / 10 = 1 page and 11 give 20 / 10 =
    // 2. Only entries are counted here, whereas next() also ends a page when its lines run out.
    return (n + per - 1) / per;
}

std::vector<EntryLine> attachmentEntry(CaseKind kind, const ProductGrid::Row& cells, int pageIndex) {
    switch (kind) {
        case CaseKind::Exemption: return exemptionEntry(cells, pageIndex);
        case CaseKind::WriteOff: return writeOffEntry(cells, pageIndex);
        case CaseKind::UseChange: return useChangeEntry(cells, pageIndex);
        case CaseKind::Extension: break;
    }
    // An extension has no entries, so its result is empty.
    return {};
}

AttachmentFiller::AttachmentFiller(PageSet& pages, const MainScreen& screen, CaseKind kind, const TextMeasure& measure)
    : pages_(pages),
      grid_(screen.gridFor(kind)),
      measure_(measure),
      kind_(kind),
      family_(attachmentFamily(kind)),
      supplementary_(kind == CaseKind::UseChange && screen.record(kind).flag(Field::SupplementaryInspection)),
      rows_(kind == CaseKind::Extension ? 0 : grid_.dataRowCount()) {
    if (kind == CaseKind::Extension) {
        return;
    }
    // Every page already in the set is prepared, not just those about to be filled, so an unused
    // one keeps no list lines from before. For an extension the constructor returns earlier and
    // leaves the pages alone.
    for (int k = 0; k < pages.attachmentPageCount(family_); ++k) {
        startPage(pages.attachmentPage(family_, k), k);
    }
}

void AttachmentFiller::startPage(Page& page, int k) const {
    if (family_ == AttachmentFamily::DB) {
        setDbHeadings(page, k, kind_, supplementary_);
    }
    page.clearList(kListArea);
}

// Fills one page and returns it, or null when no rows are left. row_ counts from 1 and carries
// over between calls, so each call goes on where the last one stopped.
Page* AttachmentFiller::next() {
    if (rows_ < 2 || row_ > rows_) {
        return nullptr;
    }
    ++page_;
    Page& page = pages_.attachmentPage(family_, page_);
    if (page_ >= kBuiltInAttachmentPages) {
        startPage(page, page_);  // made past the built-in ones just now
    }
    const FieldDef& area = page.field(kListArea);
    const auto capacity = static_cast<std::size_t>(linesThatFit(area.height, area.font));
    const int per = entriesPerPage(kind_);
    int entries = 0;
    std::size_t linesUsed = 0;
    for (; row_ <= rows_; ++row_) {
        // Each line set to fit the area once; the lines counted are the lines drawn.
        const std::vector<EntryLine> texts = attachmentEntry(kind_, grid_.dataRow(row_), page_);
        std::vector<BoxLine> lines;
        lines.reserve(texts.size());
        std::size_t needed = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The last line is the underscore rule: cut at the edge, never wrapped.
            const bool wrap = i + 1 < texts.size();
            // Lines with recorded columns are set so that each value keeps its own column; those
            // without, such as the product name, are set as plain text.
            lines.push_back(wrap && !texts[i].columns.empty()
                                ? setColumnsToFit(texts[i].text, texts[i].columns, area.font, area.width, measure_,
                                                  texts[i].valueAt)
                                : setLineToFit(texts[i].text, wrap, area.font, area.width, measure_, texts[i].valueAt));
            // A line that wraps counts as several, so `needed` can exceed the number of lines in
            // the entry.
            needed += printedLineCount(lines.back(), area.font, area.width, measure_);
        }
        // The first entry is placed even if it is taller than the area; otherwise row_ would never
        // move and the caller's loop would not end. With room for 40 lines and 36 used, an entry
        // of 4 still fits, while one that wraps to 5 waits for the next page.
        if (entries > 0 && (entries == per || linesUsed + needed > capacity)) {
            // The entry goes whole on the next page, made again for it there
            // (the separator's length goes with the page).
            break;
        }
        for (BoxLine& line : lines) {
            page.appendLine(kListArea, std::move(line));
        }
        ++entries;
        linesUsed += needed;
    }
    return &page;
}

int FillAttachmentPages(PageSet& pages, const MainScreen& screen, CaseKind kind, const TextMeasure& measure) {
    AttachmentFiller filler(pages, screen, kind, measure);
    while (filler.next() != nullptr) {
    }
    return filler.pagesFilled();
}

// Sorts the write-off rows in place, those without an item last in their old order. Nothing is
// written back until every row has been read, so a bad item returns false with the grid unchanged.
bool SortWriteOffLines(MainScreen& screen) {
    ProductGrid& grid = screen.grid(GridKind::WriteOffProducts);
    struct Ordered {
        std::string key;
        ProductGrid::Row row;
    };
    std::vector<Ordered> ordered;
    std::vector<ProductGrid::Row> withoutItem;
    const TextOrder order;
    const Big5String stars = Big5String::ascii("***");
    const Big5String bar = Big5String::ascii("|");
    for (int r = 1; r <= grid.dataRowCount(); ++r) {
        ProductGrid::Row row = grid.dataRow(r);
        const Big5String item = cellOf(row, 0);
        if (item.empty()) {
            withoutItem.push_back(std::move(row));
            continue;
        }
        // The zeros make text order follow the number: "7" and "12" compare as "007" and "012",
        // where unpadded "12" would come first.
        const Big5String filled = PadLeftZeros(item, 3);
        const std::optional<Big5String> number = wholeNumberText(filled);
        if (!number) {
            screen.prompts().error("第 " + std::to_string(r) + " 列的同意免驗項次「" + big5::toUtf8(item) +
                                   "」不是整數，無法依項次排序，列印已停止。請修正後再列印。");
            return false;
        }
        Big5String key = filled + bar;
        // The remaining keys follow the printed order, in which column 6 stands before 5. An empty
        // cell counts as "***", and the bars keep neighbouring cells apart.
        for (const std::size_t col : std::array<std::size_t, 6>{1, 2, 3, 4, 6, 5}) {
            const Big5String cell = cellOf(row, col);
            key += (cell.empty() ? stars : cell) + bar;
        }
        // The grid gets the number without its padding; only the key uses the padded form. Cell 0
        // surely exists, since the item read from it was not empty.
        row[0] = *number;
        ordered.push_back(Ordered{order.sortKey(key), std::move(row)});
    }
    // Rows with equal keys keep the order they had in the grid.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) { return a.key < b.key; });
    int r = 1;
    for (Ordered& o : ordered) {
        grid.setDataRow(r++, std::move(o.row));
    }
    // r runs on from the sorted rows, and the two lists together hold as many rows as were read,
    // so each grid row is written once.
    for (ProductGrid::Row& row : withoutItem) {
        grid.setDataRow(r++, std::move(row));
    }
    return true;
}

}  // namespace kva::print
