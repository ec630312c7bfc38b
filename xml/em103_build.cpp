// Building the EM103 document of the shown case, byte for byte.

#include <cstdio>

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

class DocumentWriter {
public:
    void raw(std::string_view ascii) { out_.bytes() += ascii; }
    void blanks(int n) { out_.bytes().append(static_cast<std::size_t>(n), ' '); }

    /// Lead blanks, start tag, the value with & < > as entity references, end tag.
    void leaf(int lead, Element e, const Big5String& value) {
        blanks(lead);
        out_ += em103::tag(e).start;
        for (char c : value.bytes()) {
            // The three bytes never occur inside a Big5 double-byte character,
            // so escaping byte by byte leaves every character whole.
            switch (c) {
                case '&': raw("&amp;"); break;
                case '<': raw("&lt;"); break;
                case '>': raw("&gt;"); break;
                default: out_ += c;
            }
        }
        out_ += em103::tag(e).end;
    }
    void leaf(int lead, Element e, std::string_view asciiValue) { leaf(lead, e, Big5String::ascii(asciiValue)); }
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

// One ProductGroup: the cells it carries, empty where the kind has no column.
struct ProductGroup {
    Big5String itemNo, cccCode, name, specification, model, quantity, unit, changedUse, changeReason;
};

void writeGroup(DocumentWriter& w, const ProductGroup& g) {
    w.leaf(kGrandchildLead, Element::ItemNo, g.itemNo);
    w.leaf(kGrandchildLead, Element::CccCode, g.cccCode);
    w.leaf(kGrandchildLead, Element::ProductName, g.name);
    w.leaf(kGrandchildLead, Element::Specification, g.specification);
    w.leaf(kGrandchildLead, Element::Model, g.model);
    w.open(kGrandchildLead, Element::Packing);
    w.leaf(kGrandchildLead, Element::Quantity, g.quantity);
    w.leaf(kGrandchildLead, Element::Unit, g.unit);
    w.close(kGrandchildLead, Element::Packing);
    w.leaf(kGrandchildLead, Element::ChangedUse, g.changedUse);
    w.leaf(kGrandchildLead, Element::ChangeReason, g.changeReason);
}

std::vector<ProductGroup> productGroups(const MainScreen& screen, CaseKind kind) {
    std::vector<ProductGroup> groups;
    if (kind == CaseKind::Extension) {
        // An Extension case carries one group, all of it empty, whatever the grid holds.
        groups.emplace_back();
        return groups;
    }
    const ProductGrid& grid = screen.gridFor(kind);
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& cells = grid.dataRow(row);
        auto cell = [&](std::size_t col) { return col < cells.size() ? cells[col] : Big5String(); };
        ProductGroup g;
        g.itemNo = cell(0);
        g.cccCode = cell(1);
        g.name = cell(2);
        if (kind == CaseKind::Exemption) {
            g.specification = cell(3);
            g.model = cell(4);
            g.quantity = cell(5);
            g.unit = cell(6);
        } else {  // UseChange
            g.quantity = cell(3);
            g.changedUse = cell(4);
            g.changeReason = cell(5);
        }
        groups.push_back(std::move(g));
    }
    return groups;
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

    w.open(kChildLead, Element::Products);
    for (const ProductGroup& g : productGroups(screen, kind)) {
        writeGroup(w, g);
    }
    w.close(kChildLead, Element::Products);

    w.blanks(kRecordLead);
    w.raw("</RECORD></EM103>");
    doc.text = w.take();
    return doc;
}

}  // namespace kva
