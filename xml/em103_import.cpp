// Reading an EM103 document back into the screen.
//
// Values are found by plain text search for the tags, not by an XML parser:
// the value of an element is the text between the first start tag and the
// first end tag. Blanks and line breaks between elements do not matter.
// Fields are set through the screen's setters, so the entry rules run as if
// the user set them; the order of setting makes later fields keep the
// document's values.

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "model/main_screen.h"
#include "xml/em103.h"
#include "xml/em103_layout.h"
#include "xml/em103_tags.h"

namespace kva {

namespace {

using em103::Coding;
using em103::Element;

// "&amp;", "&lt;" and "&gt;" back to their characters, in one pass from the
// left, so "&amp;lt;" gives "&lt;". Nothing else is changed.
Big5String decode(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] == '&') {
            const std::string_view rest = raw.substr(i);
            if (rest.starts_with("&amp;")) {
                out += '&';
                i += 5;
                continue;
            }
            if (rest.starts_with("&lt;")) {
                out += '<';
                i += 4;
                continue;
            }
            if (rest.starts_with("&gt;")) {
                out += '>';
                i += 4;
                continue;
            }
        }
        out += raw[i++];
    }
    return Big5String(std::move(out));
}

// A stretch [begin, end) of the document in which tags are searched.
class TextView {
public:
    TextView(std::string_view text, std::size_t begin, std::size_t end)
        : text_(text.substr(0, end)), begin_(std::min(begin, end)) {}

    std::size_t begin() const { return begin_; }
    std::size_t end() const { return text_.size(); }
    unsigned char at(std::size_t pos) const { return static_cast<unsigned char>(text_[pos]); }
    TextView sub(std::size_t begin, std::size_t end) const { return TextView(text_, begin, end); }

    /// Position of the first occurrence of `what` at or after `from` that lies
    /// wholly inside the stretch; npos when there is none.
    std::size_t find(const Big5String& what, std::size_t from) const {
        return text_.find(what.bytes(), std::max(from, begin_));
    }

    /// The value of an element: between the end of its first start tag and the
    /// beginning of its first end tag, both searched from `from`. An element
    /// whose start or end tag is missing, or whose end tag comes before the end
    /// of its start tag, has the empty value.
    Big5String value(Element e, std::size_t from) const {
        const em103::Tag& t = em103::tag(e);
        const std::size_t start = find(t.start, from);
        if (start == std::string::npos) {
            return {};
        }
        const std::size_t valueBegin = start + t.start.size();
        const std::size_t valueEnd = find(t.end, from);
        if (valueEnd == std::string::npos || valueEnd < valueBegin) {
            return {};
        }
        return decode(text_.substr(valueBegin, valueEnd - valueBegin));
    }

    /// The one character directly after the first start tag of an element;
    /// empty when the tag is missing or ends the text.
    Big5String characterAfter(Element e) const {
        const Big5String& start = em103::tag(e).start;
        const std::size_t at = find(start, begin_);
        if (at == std::string::npos || at + start.size() >= end()) {
            return {};
        }
        const std::size_t pos = at + start.size();
        const Big5String rest(std::string(text_.substr(pos, 2)));
        return rest.substr(0, big5::charLengthAt(rest, 0));
    }

private:
    std::string_view text_;
    std::size_t begin_;
};

// Blanks and control characters, as trimmed from both ends of a text. None of
// them can be the second byte of a Big5 character, so trimming bytes is safe.
bool isBlankOrControl(unsigned char c) {
    return c <= 0x20 || c == 0x7F;
}

bool holdsVisibleCharacter(const Big5String& text) {
    for (char c : text.bytes()) {
        if (!isBlankOrControl(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

// The characters of a text, counted as Big5 characters (a double-byte
// character is one), so a cut never breaks one.
std::vector<Big5String> characters(const Big5String& text) {
    std::vector<Big5String> out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = big5::charLengthAt(text, pos);
        out.push_back(text.substr(pos, len));
        pos += len;
    }
    return out;
}

// Characters `from` to `to` (counted from 1) of a notice number.
Big5String noticeSlice(const std::vector<Big5String>& chars, std::size_t from, std::size_t to) {
    Big5String out;
    for (std::size_t i = from; i <= to && i <= chars.size(); ++i) {
        out += chars[i - 1];
    }
    return out;
}

// The usage choice a code sets: 0 for none. Every usage comes back as the
// export wrote it.
int usageFromCode(const Big5String& code) {
    for (const em103::UsageCode& u : em103::kUsageCodes) {
        if (code.bytes() == u.code) return u.usage;
    }
    return 0;
}

// The kind a kind code names; nothing for any other code.
std::optional<CaseKind> kindFromCode(const Big5String& code) {
    for (const em103::KindCode& k : em103::kKindCodes) {
        if (code.bytes() == k.code) return k.kind;
    }
    return std::nullopt;
}

// The elements read for each product group and the grid column each fills.
struct ProductColumn {
    Element element;
    int column;
};

// The group's elements that carry a column of the kind's grid, in document order.
std::vector<ProductColumn> productColumns(CaseKind kind) {
    std::vector<ProductColumn> columns;
    for (const em103::GroupRow& row : em103::kGroupRows) {
        const int column = kind == CaseKind::Exemption ? row.exemptionColumn : row.sixColumn;
        if (row.coding == Coding::Text && column >= 0) columns.push_back({row.element, column});
    }
    return columns;
}

// The order the fields are set in, where the entry rules need one: the ID
// before the rest of the applicant, so the fields a remembered applicant fills
// take the document's values after it; the ID's kind after the ID; the
// attachment flags before the other document's text (clearing its flag empties
// it); the usage before the assembled product (a usage other than 4 empties
// it). NoticePart2 stands for the four keyed parts of the notice number.
constexpr Field kImportOrder[] = {
    Field::NoticePart2,
    Field::ApplicantId,
    Field::IdKind,
    Field::ApplicantName,
    Field::ApplicantAddress,
    Field::ApplicantPhone,
    Field::ContactPerson,
    Field::AcceptingOffice,
    Field::Origin,
    Field::ImportDeclarationNo,
    Field::AttachIdentityProof,
    Field::AttachProductionPlan,
    Field::AttachOther,
    Field::AttachOtherText,
    Field::AttachImportDeclaration,
    Field::Usage,
    Field::AssembledProduct,
    Field::ExtensionReason,
    Field::SupplementaryInspection,
};

// The header row that carries a field for a kind (for the ID, its business
// number row); nothing when the kind's document does not carry it.
const em103::ElementRow* rowOf(Field field, CaseKind kind) {
    for (const em103::ElementRow& row : em103::kHeaderRows) {
        if (row.field == field && row.coding != Coding::PersonalId && (row.kinds & em103::kindBit(kind)) != 0) {
            return &row;
        }
    }
    return nullptr;
}

const em103::ElementRow& rowCoded(Coding coding) {
    for (const em103::ElementRow& row : em103::kHeaderRows) {
        if (row.coding == coding) return row;
    }
    return em103::kHeaderRows[0];
}

// Sets one field of the kind's tab from the document, as its row reads it.
void importField(MainScreen& screen, CaseKind kind, const TextView& doc, Field field) {
    auto value = [&](Coding coding) { return doc.value(rowCoded(coding).element, 0); };
    switch (field) {
        case Field::NoticePart2: {
            // The notice number is split at its fixed positions; characters 1-2
            // and 6-7 are the fixed parts and not read.
            const std::vector<Big5String> notice = characters(value(Coding::ApplicationNo));
            screen.setText(kind, Field::NoticePart2, noticeSlice(notice, 3, 4));
            screen.setText(kind, Field::NoticePart1a, noticeSlice(notice, 5, 5));
            screen.setText(kind, Field::NoticePart1b, noticeSlice(notice, 8, 8));
            screen.setText(kind, Field::NoticePart5, noticeSlice(notice, 9, 13));
            return;
        }
        case Field::IdKind: screen.setItemIndex(kind, field, value(Coding::BusinessNo).empty() ? 1 : 0); return;
        case Field::AttachImportDeclaration:
            // The document has no element of its own: a declaration number sets it.
            screen.setChecked(kind, field, holdsVisibleCharacter(value(Coding::Declaration)));
            return;
        default: break;
    }
    const em103::ElementRow* row = rowOf(field, kind);
    if (!row) {
        return;
    }
    const Big5String text = doc.value(row->element, 0);
    switch (row->coding) {
        case Coding::Text: screen.setText(kind, field, text); break;
        // The masked box takes the characters without separators and puts them
        // back into its positions, letters in upper case.
        case Coding::Declaration: screen.setText(kind, field, declarationValue(declarationPositions(text))); break;
        case Coding::BusinessNo: screen.setText(kind, field, text.empty() ? value(Coding::PersonalId) : text); break;
        case Coding::YesNo: screen.setChecked(kind, field, text.bytes() == em103::kYes); break;
        case Coding::OriginCode: {
            // Any other origin code leaves the origin as it is.
            const Big5String code = doc.characterAfter(row->element);
            for (int item = 0; item < 2; ++item) {
                if (code.bytes() == em103::kOriginCodes[item]) screen.setItemIndex(kind, field, item);
            }
            break;
        }
        case Coding::UsageCode:
            for (int u = 1; u <= 6; ++u) {
                screen.setUsageChosen(u, false);
            }
            if (const int usage = usageFromCode(text); usage != 0) {
                screen.setUsageChosen(usage, true);
            }
            break;
        default: break;
    }
}

// Reads the product groups into the kind's grid. Group k fills data row k;
// before each further group one empty line is added below the grid's current
// line and becomes current, as the product windows add a line.
//
// The product text runs from the first "<報單項次>" to the first "</產品資料>"
// after it. Each group is the stretch from one "<報單項次>" to the next, and
// its elements are searched in that stretch only, each from where the
// previous one began: whatever a group holds, the document is read in time
// linear in its size.
void readProducts(ProductGrid& grid, const TextView& doc, std::span<const ProductColumn> columns) {
    const ProductGrid::Batch batch(grid);
    if (grid.dataRowCount() == 0) {
        // A grid left with its header row only gets its first line back.
        grid.setRowCount(2);
    }
    const Big5String& itemStart = em103::tag(Element::ItemNo).start;
    std::size_t groupBegin = doc.find(itemStart, 0);
    if (groupBegin == std::string::npos) {
        for (const ProductColumn& c : columns) {
            grid.setCell(c.column, 1, Big5String());
        }
        return;
    }
    std::size_t end = doc.find(em103::tag(Element::Products).end, groupBegin);
    if (end == std::string::npos) {
        end = doc.end();
    }
    while (end > groupBegin && isBlankOrControl(doc.at(end - 1))) {
        --end;
    }
    const TextView products = doc.sub(groupBegin, end);

    int row = 1;
    for (;;) {
        std::size_t next = products.find(itemStart, groupBegin + itemStart.size());
        const TextView group = products.sub(groupBegin, next == std::string::npos ? end : next);
        std::size_t from = groupBegin;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            grid.setCell(columns[i].column, row, group.value(columns[i].element, from));
            if (i + 1 < columns.size()) {
                // Move on to the next element of the list, past the ones the list skips.
                const std::size_t here = group.find(em103::tag(columns[i].element).start, from);
                const std::size_t there = group.find(em103::tag(columns[i + 1].element).start, from);
                if (here != std::string::npos && there != std::string::npos && there > here) {
                    from = there;
                }
            }
        }
        if (next == std::string::npos) {
            return;
        }
        groupBegin = next;
        ++row;
        grid.insertRows(grid.row() + 1, 1);
        grid.setCursor(0, grid.row() + 1);
    }
}

}  // namespace

std::optional<std::string> Em103Refusal(const Big5String& text) {
    const TextView doc(text.bytes(), 0, text.size());
    if (doc.find(em103::tag(Element::KindCode).start, 0) == std::string::npos) {
        return std::string(kEm103FormatError);
    }
    if (!kindFromCode(doc.characterAfter(Element::KindCode))) {
        return std::string(kEm103FormatError);
    }
    // Each "<報單項次>" begins a product line.
    const Big5String& itemStart = em103::tag(Element::ItemNo).start;
    int groups = 0;
    for (std::size_t at = text.find(itemStart); at != std::string::npos; at = text.find(itemStart, at + 1)) {
        if (++groups > kMaxProductLines) {
            return "檔案的產品資料超過 " + std::to_string(kMaxProductLines) + " 筆,無法讀取!!";
        }
    }
    return std::nullopt;
}

std::optional<CaseKind> Em103CaseKind(const Big5String& text) {
    const TextView doc(text.bytes(), 0, text.size());
    if (doc.find(em103::tag(Element::KindCode).start, 0) == std::string::npos) {
        return std::nullopt;
    }
    const std::string kindCode = doc.characterAfter(Element::KindCode).bytes();
    if (kindCode == "1") return CaseKind::Exemption;
    if (kindCode == "2") return CaseKind::Extension;
    if (kindCode == "3") return CaseKind::UseChange;
    return std::nullopt;
}

bool ImportEm103(MainScreen& screen, const Big5String& text) {
    const TextView doc(text.bytes(), 0, text.size());
    if (const std::optional<std::string> refusal = Em103Refusal(text)) {
        screen.prompts().error(*refusal);
        return false;
    }

    const std::optional<CaseKind> kind = kindFromCode(doc.characterAfter(Element::KindCode));
    if (!kind) {
        screen.prompts().error(kEm103FormatError);
        return false;
    }
    screen.showTab(*kind);
    for (const Field field : kImportOrder) {
        if (fieldControl(*kind, field)) importField(screen, *kind, doc, field);
    }
    // A field no order needs comes after them, in document order.
    for (const em103::ElementRow& row : em103::kHeaderRows) {
        if (row.field && fieldControl(*kind, *row.field) &&
            std::find(std::begin(kImportOrder), std::end(kImportOrder), *row.field) == std::end(kImportOrder)) {
            importField(screen, *kind, doc, *row.field);
        }
    }
    const std::vector<ProductColumn> columns = productColumns(*kind);
    readProducts(screen.gridFor(*kind), doc, columns);
    return true;
}

}  // namespace kva
