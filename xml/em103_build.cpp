// Building the EM103 document of the shown case, byte for byte.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "model/main_screen.h"
#include "xml/em103.h"
#include "xml/em103_tags.h"

namespace kva {

namespace {

using em103::Element;

// Lead blanks before a start tag, by depth: RECORD, its children, grandchildren.
constexpr int kRecordLead = 1;
constexpr int kChildLead = 2;
constexpr int kGrandchildLead = 5;

// Where the first & < or > at or after `from` is; the size when there is none.
// Values are scanned eight bytes at a time: most hold none of the three.
std::size_t markupFrom(std::string_view value, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kHighs = 0x8080808080808080U;
    // Each byte of `word` that equals `b` gets its high bit set (and no byte before it).
    auto bytesEqual = [](std::uint64_t word, unsigned char b) {
        const std::uint64_t x = word ^ (kOnes * b);
        return (x - kOnes) & ~x & kHighs;
    };
    std::size_t i = from;
    for (; i + 8 <= value.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, value.data() + i, sizeof word);
        // '<' and '>' differ only in the bit of 0x02.
        if ((bytesEqual(word, '&') | bytesEqual(word | (kOnes * 0x02), '>')) != 0) {
            break;
        }
    }
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '&' || c == '<' || c == '>') {
            return i;
        }
    }
    return value.size();
}

class DocumentWriter {
public:
    void reserve(std::size_t bytes) { out_.bytes().reserve(bytes); }
    std::size_t size() const { return out_.size(); }

    void raw(std::string_view ascii) { out_.bytes() += ascii; }
    void blanks(int n) { out_.bytes().append(static_cast<std::size_t>(n), ' '); }

    /// Lead blanks, start tag, the value with & < > as entity references, end tag.
    void leaf(int lead, Element e, std::string_view value) {
        blanks(lead);
        std::string& out = out_.bytes();
        out += em103::tag(e).start.bytes();
        // The three bytes never occur inside a Big5 double-byte character, so
        // escaping byte by byte leaves every character whole; the runs between
        // them go in whole.
        std::size_t from = 0;
        for (std::size_t i = markupFrom(value, 0); i < value.size(); i = markupFrom(value, i + 1)) {
            out.append(value.substr(from, i - from));
            out += value[i] == '&' ? "&amp;" : value[i] == '<' ? "&lt;" : "&gt;";
            from = i + 1;
        }
        out.append(value.substr(from));
        out += em103::tag(e).end.bytes();
    }
    void leaf(int lead, Element e, const Big5String& value) { leaf(lead, e, std::string_view(value.bytes())); }
    void leaf(int lead, Element e, const char* asciiValue) { leaf(lead, e, std::string_view(asciiValue)); }
    void open(int lead, Element e) {
        blanks(lead);
        out_ += em103::tag(e).start;
    }
    void close(int lead, Element e) {
        blanks(lead);
        out_ += em103::tag(e).end;
    }

    Big5String take() { return std::move(out_); }

private:
    Big5String out_;
};

// One ProductGroup, written straight from the cells of its product line:
// Exemption lines carry seven columns, UseChange lines six; an element the
// kind has no column for, or a column the line lacks, is empty.
void writeGroup(DocumentWriter& w, CaseKind kind, std::span<const std::string_view> cells) {
    auto cell = [&](std::size_t col) { return col < cells.size() ? cells[col] : std::string_view(); };
    const bool exemption = kind == CaseKind::Exemption;
    const std::string_view none;
    w.leaf(kGrandchildLead, Element::ItemNo, cell(0));
    w.leaf(kGrandchildLead, Element::CccCode, cell(1));
    w.leaf(kGrandchildLead, Element::ProductName, cell(2));
    w.leaf(kGrandchildLead, Element::Specification, exemption ? cell(3) : none);
    w.leaf(kGrandchildLead, Element::Model, exemption ? cell(4) : none);
    w.open(kGrandchildLead, Element::Packing);
    w.leaf(kGrandchildLead, Element::Quantity, exemption ? cell(5) : cell(3));
    w.leaf(kGrandchildLead, Element::Unit, exemption ? cell(6) : none);
    w.close(kGrandchildLead, Element::Packing);
    w.leaf(kGrandchildLead, Element::ChangedUse, exemption ? none : cell(4));
    w.leaf(kGrandchildLead, Element::ChangeReason, exemption ? none : cell(5));
}

// The bytes of a group before its values: tags and blanks.
std::size_t groupFrameBytes() {
    static const std::size_t bytes = [] {
        DocumentWriter w;
        writeGroup(w, CaseKind::Exemption, {});
        return w.size();
    }();
    return bytes;
}

// The grid's data rows of a kind as rows for the document.
Em103ProductRows gridRows(const ProductGrid& grid) {
    Em103ProductRows rows;
    rows.count = static_cast<std::size_t>(grid.dataRowCount());
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        for (const Big5String& c : grid.dataRow(row)) {
            rows.cellBytes += c.size();
        }
    }
    rows.forEach = [&grid](const Em103ProductRows::Visit& visit) {
        std::vector<std::string_view> cells;
        for (int row = 1; row <= grid.dataRowCount(); ++row) {
            const ProductGrid::Row& inGrid = grid.dataRow(row);
            cells.clear();
            for (const Big5String& c : inGrid) {
                cells.emplace_back(c.bytes());
            }
            visit(cells);
        }
    };
    return rows;
}

// The usage code: the buttons are tested in the order 1 to 5, the first set
// decides; usage 6 and no usage at all give "5".
const char* usageCode(const MainScreen& screen) {
    static constexpr const char* kCodes[] = {"1", "2", "3", "6", "4"};
    const int usage = screen.usage();
    return usage >= 1 && usage <= 5 ? kCodes[usage - 1] : "5";
}

const char* flag(bool set) {
    return set ? "Y" : "N";
}

const char* kindCode(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return "1";
        case CaseKind::Extension: return "2";
        case CaseKind::UseChange: return "3";
        case CaseKind::WriteOff: break;
    }
    return "";
}

std::string digits(int value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

}  // namespace

std::string MessageSerialOf(const LocalDateTime& t) {
    return digits(t.year, 4) + digits(t.month, 2) + digits(t.day, 2) + digits(t.hour, 2) + digits(t.minute, 2) +
           digits(t.second, 2);
}

Em103Document BuildEm103Document(const MainScreen& screen, const Clock& clock) {
    return BuildEm103Document(screen, clock, gridRows(screen.gridFor(screen.currentKind())));
}

Em103Document BuildEm103Document(const MainScreen& screen, const Clock& clock, const Em103ProductRows& rows) {
    const LocalDateTime now = clock.now();
    Em103Document doc;
    doc.serial = MessageSerialOf(now);
    const CaseKind kind = screen.currentKind();
    if (kind == CaseKind::WriteOff) {
        return doc;
    }
    const bool exemption = kind == CaseKind::Exemption;
    const CaseRecord r = screen.record(kind);
    const Big5String none;

    DocumentWriter w;
    w.raw(
        "<?xml version=\"1.0\" encoding=\"Big5\"?>"
        "<EM103 xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"EM103_s.xsd\">");
    w.blanks(kRecordLead);
    w.raw("<RECORD>");

    w.leaf(kChildLead, Element::ChangeKind, "9");
    w.leaf(kChildLead, Element::MessageSource, "I");
    w.leaf(kChildLead, Element::MessageSerial, doc.serial);
    w.leaf(kChildLead, Element::SubmitDate, doc.serial.substr(0, 8));
    w.leaf(kChildLead, Element::SubmitTime, doc.serial.substr(8, 6));
    w.leaf(kChildLead, Element::AcceptingOffice, r.text(Field::AcceptingOffice));
    w.leaf(kChildLead, Element::OriginCode, exemption ? (r.item(Field::Origin) == 0 ? "1" : "2") : "");
    w.leaf(kChildLead, Element::KindCode, kindCode(kind));
    w.leaf(kChildLead, Element::ApplicationNo, exemption ? Big5String::ascii(doc.serial) : r.noticeNo());

    const bool personal = r.item(Field::IdKind) == 1;
    w.open(kChildLead, Element::Obligor);
    w.leaf(kGrandchildLead, Element::BusinessNo, personal ? none : r.text(Field::ApplicantId));
    w.leaf(kGrandchildLead, Element::PersonalId, personal ? r.text(Field::ApplicantId) : none);
    w.leaf(kGrandchildLead, Element::Name, r.text(Field::ApplicantName));
    w.leaf(kGrandchildLead, Element::Address, r.text(Field::ApplicantAddress));
    w.leaf(kGrandchildLead, Element::Phone, r.text(Field::ApplicantPhone));
    w.leaf(kGrandchildLead, Element::Principal, none);
    w.leaf(kGrandchildLead, Element::Contact, r.text(Field::ContactPerson));
    w.leaf(kGrandchildLead, Element::Email, none);
    w.close(kChildLead, Element::Obligor);

    w.leaf(kChildLead, Element::Agent, none);
    w.leaf(kChildLead, Element::ExtensionReason, kind == CaseKind::Extension ? r.text(Field::ExtensionReason) : none);
    w.leaf(kChildLead, Element::UsageCode, exemption ? usageCode(screen) : "");
    w.leaf(kChildLead, Element::AssembledProduct, exemption ? r.text(Field::AssembledProduct) : none);
    w.leaf(kChildLead, Element::ImportDeclaration, r.text(Field::ImportDeclarationNo));

    w.open(kChildLead, Element::Attachments);
    w.leaf(kGrandchildLead, Element::IdentityProof, exemption ? flag(r.flag(Field::AttachIdentityProof)) : "");
    w.leaf(kGrandchildLead, Element::ProductionPlan, exemption ? flag(r.flag(Field::AttachProductionPlan)) : "");
    w.leaf(kGrandchildLead, Element::Other, exemption ? flag(r.flag(Field::AttachOther)) : "");
    w.leaf(kGrandchildLead, Element::OtherText,
           exemption && r.flag(Field::AttachOther) ? r.text(Field::AttachOtherText) : none);
    w.close(kChildLead, Element::Attachments);

    w.leaf(kChildLead, Element::PaymentMethod, "1");
    w.leaf(kChildLead, Element::Supplementary,
           kind == CaseKind::UseChange ? flag(r.flag(Field::SupplementaryInspection)) : "N");
    w.leaf(kChildLead, Element::Remarks, none);

    // The groups take their room at once: the frame of each, the cells' bytes
    // (more when a value holds & < >, which then grows the document once more)
    // and the end.
    constexpr std::size_t kEndBytes = 64;
    w.open(kChildLead, Element::Products);
    if (kind == CaseKind::Extension) {
        // An Extension case carries one group, all of it empty, whatever the grid holds.
        writeGroup(w, kind, {});
    } else {
        w.reserve(w.size() + rows.count * groupFrameBytes() + rows.cellBytes + kEndBytes);
        rows.forEach([&](std::span<const std::string_view> cells) { writeGroup(w, kind, cells); });
    }
    w.close(kChildLead, Element::Products);

    w.blanks(kRecordLead);
    w.raw("</RECORD></EM103>");
    doc.text = w.take();
    return doc;
}

}  // namespace kva
