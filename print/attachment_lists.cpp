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

Big5String cellOf(const ProductGrid::Row& cells, std::size_t col) {
    return col < cells.size() ? cells[col] : Big5String();
}

EntryLine nameLine(const ProductGrid::Row& cells) {
    const Big5String label = big5::literal("品名: ");
    return {label + cellOf(cells, 2), label.size()};
}

// The line up to its last value, and that value: where the value begins.
EntryLine lastValue(const Big5String& columns, const Big5String& value) {
    return {columns + value, value.empty() ? 0 : columns.size()};
}

Big5String separator(CaseKind kind, int pageIndex) {
    const bool firstDa = attachmentFamily(kind) == AttachmentFamily::DA && pageIndex == 0;
    return Big5String(std::string(firstDa ? 112 : 106, '_'));
}

// 報單項次 7, CCC.CODE 14, 規格 23, 型號 27, 數量 10, 單位; a long specification or
// model goes on under its column on the continuation line.
std::vector<EntryLine> exemptionEntry(const ProductGrid::Row& cells, int pageIndex) {
    const Big5String spec = cellOf(cells, 3);
    const Big5String model = cellOf(cells, 4);
    Big5String line = pad(cellOf(cells, 0), 7) + pad(cellOf(cells, 1), 14);
    Big5String continuation = blanks(21);
    Big5String modelRest;
    if (spec.size() > 23) {
        const std::vector<Big5String> p = big5::splitAt(spec, {22});
        line += pad(p[0], 22) + Big5String::ascii(" ");
        continuation += pad(p[1], 23);
    } else {
        line += pad(spec, 23);
    }
    if (model.size() > 26) {
        const std::vector<Big5String> p = big5::splitAt(model, {27});
        line += pad(p[0], 27);
        if (spec.size() <= 23) {
            continuation += blanks(23);
        }
        modelRest = p[1];
    } else {
        line += pad(model, 27);
    }
    line += pad(Big5String::ascii("  ") + cellOf(cells, 5), 10);
    return {lastValue(line, cellOf(cells, 6)),
            lastValue(continuation, modelRest),
            nameLine(cells),
            {separator(CaseKind::Exemption, pageIndex)}};
}

// 同意免驗項次 18, 商品列號 13, 出口報單 23, 其他核銷文件號碼 17, 核銷項次 7, 核銷數量.
std::vector<EntryLine> writeOffEntry(const ProductGrid::Row& cells, int pageIndex) {
    const Big5String columns = pad(cellOf(cells, 0), 18) + pad(cellOf(cells, 1), 13) + pad(cellOf(cells, 3), 23) +
                               pad(cellOf(cells, 4), 17) + pad(cellOf(cells, 6), 7);
    return {lastValue(columns, cellOf(cells, 5)), nameLine(cells), {separator(CaseKind::WriteOff, pageIndex)}};
}

// 同意免驗項次 19, 商品列號 13, 變更數量 10, 變更後用途 22, a blank, 變更原因 20; a
// long usage or reason goes on under its column on the two continuation lines.
std::vector<EntryLine> useChangeEntry(const ProductGrid::Row& cells, int pageIndex) {
    const Big5String usage = cellOf(cells, 4);
    const Big5String reason = cellOf(cells, 5);
    Big5String line = pad(cellOf(cells, 0), 19) + pad(cellOf(cells, 1), 13) + pad(cellOf(cells, 3), 10);
    std::array<Big5String, 2> usageRest;  // under 變更後用途 on the continuation lines
    if (usage.size() > 22) {
        const std::vector<Big5String> p = big5::splitAt(usage, {22, 22});
        line += pad(p[0], 22);
        usageRest = {pad(p[1], 23), pad(p[2], 23)};
    } else {
        line += pad(usage, 22);
    }
    line += Big5String::ascii(" ");
    std::vector<EntryLine> lines;
    if (reason.size() > 20) {
        const std::vector<Big5String> p = big5::splitAt(reason, {20, 20});
        lines.push_back(lastValue(line, p[0]));
        for (std::size_t i = 0; i < 2; ++i) {
            lines.push_back(lastValue(blanks(42) + (usageRest[i].empty() ? blanks(23) : usageRest[i]), p[i + 1]));
        }
    } else {
        lines.push_back(lastValue(line, pad(reason, 20)));
        for (const Big5String& rest : usageRest) {
            lines.push_back(rest.empty() ? EntryLine{blanks(21)} : lastValue(blanks(42), rest));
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
    const std::size_t firstNonZero = s.find_first_not_of('0', i);
    if (firstNonZero == std::string::npos) {
        return Big5String::ascii("0");
    }
    return Big5String((negative ? "-" : "") + s.substr(firstNonZero));
}

}  // namespace

AttachmentFamily attachmentFamily(CaseKind kind) {
    return kind == CaseKind::Exemption || kind == CaseKind::Extension ? AttachmentFamily::DA : AttachmentFamily::DB;
}

int entriesPerPage(CaseKind kind) {
    return kind == CaseKind::UseChange ? 9 : 10;
}

int attachmentPagesUsed(CaseKind kind, int n) {
    if (kind == CaseKind::Extension || n < 2) {
        return 0;
    }
    const int per = entriesPerPage(kind);
    return (n + per - 1) / per;
}

std::vector<EntryLine> attachmentEntry(CaseKind kind, const ProductGrid::Row& cells, int pageIndex) {
    switch (kind) {
        case CaseKind::Exemption: return exemptionEntry(cells, pageIndex);
        case CaseKind::WriteOff: return writeOffEntry(cells, pageIndex);
        case CaseKind::UseChange: return useChangeEntry(cells, pageIndex);
        case CaseKind::Extension: break;
    }
    return {};
}

int FillAttachmentPages(PageSet& pages, const MainScreen& screen, CaseKind kind, const TextMeasure& measure) {
    if (kind == CaseKind::Extension) {
        return 0;
    }
    const AttachmentFamily family = attachmentFamily(kind);
    const ProductGrid& grid = screen.gridFor(kind);
    const int n = grid.dataRowCount();
    const int per = entriesPerPage(kind);
    const bool supplementary = kind == CaseKind::UseChange && screen.record(kind).flag(Field::SupplementaryInspection);
    for (int k = 0; k < pages.attachmentPageCount(family); ++k) {
        Page& page = pages.attachmentPage(family, k);
        if (family == AttachmentFamily::DB) {
            setDbHeadings(page, k, kind, supplementary);
        }
        page.clearList(kListArea);
    }
    if (n < 2) {
        return 0;
    }
    int k = 0;
    int entries = 0;
    std::size_t linesUsed = 0;
    for (int row = 1; row <= n; ++row) {
        Page* page = &pages.attachmentPage(family, k);
        const FieldDef& area = page->field(kListArea);
        const auto capacity = static_cast<std::size_t>(linesThatFit(area.height, area.font));
        // Each line set to fit the area once; the lines counted are the lines drawn.
        auto entryLines = [&](int pageIndex, std::size_t& printed) {
            const std::vector<EntryLine> texts = attachmentEntry(kind, grid.dataRow(row), pageIndex);
            std::vector<BoxLine> lines;
            lines.reserve(texts.size());
            printed = 0;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                // The last line is the underscore rule: cut at the edge, never wrapped.
                lines.push_back(setLineToFit(texts[i].text, i + 1 < texts.size(), area.font, area.width, measure,
                                             texts[i].valueAt));
                printed += printedLineCount(lines.back(), area.font, area.width, measure);
            }
            return lines;
        };
        std::size_t needed = 0;
        std::vector<BoxLine> lines = entryLines(k, needed);
        if (entries > 0 && (entries == per || linesUsed + needed > capacity)) {
            // The next page, made when past the built-in ones; the entry is made
            // again for it (the separator's length goes with the page).
            ++k;
            page = &pages.attachmentPage(family, k);
            if (family == AttachmentFamily::DB) {
                setDbHeadings(*page, k, kind, supplementary);
            }
            page->clearList(kListArea);
            lines = entryLines(k, needed);
            entries = 0;
            linesUsed = 0;
        }
        for (BoxLine& line : lines) {
            page->appendLine(kListArea, std::move(line));
        }
        ++entries;
        linesUsed += needed;
    }
    return k + 1;
}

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
        const Big5String filled = PadLeftZeros(item, 3);
        const std::optional<Big5String> number = wholeNumberText(filled);
        if (!number) {
            screen.prompts().error("第 " + std::to_string(r) + " 列的同意免驗項次「" + big5::toUtf8(item) +
                                   "」不是整數，無法依項次排序，列印已停止。請修正後再列印。");
            return false;
        }
        Big5String key = filled + bar;
        for (const std::size_t col : std::array<std::size_t, 6>{1, 2, 3, 4, 6, 5}) {
            const Big5String cell = cellOf(row, col);
            key += (cell.empty() ? stars : cell) + bar;
        }
        row[0] = *number;
        ordered.push_back(Ordered{order.sortKey(key), std::move(row)});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) { return a.key < b.key; });
    int r = 1;
    for (Ordered& o : ordered) {
        grid.setDataRow(r++, std::move(o.row));
    }
    for (ProductGrid::Row& row : withoutItem) {
        grid.setDataRow(r++, std::move(row));
    }
    return true;
}

}  // namespace kva::print
