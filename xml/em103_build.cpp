// Building the EM103 document of the shown case, byte for byte.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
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
using em103::kChildLead;
using em103::kGrandchildLead;
using em103::kRecordLead;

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
    using Sink = std::function<bool(std::string_view)>;
    DocumentWriter() = default;
    /// A writer that hands its bytes to `sink` a piece at a time (flush).
    explicit DocumentWriter(const Sink* sink) : sink_(sink) {}

    /// Hands what is written so far to the sink once it makes a piece (or
    /// always, with `last`); a writer without a sink keeps it all. False once
    /// the sink refused a piece.
    bool flush(bool last = false) {
        if (sink_ == nullptr) {
            return true;
        }
        if (!ok_) {
            out_.bytes().clear();  // a refused write takes nothing more
            return false;
        }
        if (last || out_.size() >= kPieceBytes) {
            ok_ = (*sink_)(out_.bytes());
            out_.bytes().clear();
        }
        return ok_;
    }
    /// Pieces go out once they reach this size.
    static constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;
    bool piecewise() const { return sink_ != nullptr; }

    void reserve(std::size_t bytes) { out_.bytes().reserve(bytes); }
    std::size_t size() const { return out_.size(); }

    // Appends without escaping, so it is for markup only; field values go through leaf.
    void raw(std::string_view ascii) { out_.bytes() += ascii; }
    void blanks(int n) { out_.bytes().append(static_cast<std::size_t>(n), ' '); }

    /// Lead blanks, start tag, the value with & < > as entity references, end tag.
    void leaf(int lead, Element e, std::string_view value) { leaf(lead, em103::tag(e), value); }
    void leaf(int lead, const em103::Tag& tag, std::string_view value) {
        blanks(lead);
        std::string& out = out_.bytes();
        out += tag.start.bytes();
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
        out += tag.end.bytes();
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

    // Moves the buffer out, so this must be the last call on the writer.
    Big5String take() { return std::move(out_); }

private:
    Big5String out_;
    const Sink* sink_ = nullptr;
    bool ok_ = true;
};

// One ProductGroup, written straight from the cells of its product line:
// Exemption lines carry seven columns, UseChange lines six; an element the
// kind has no column for, or a column the line lacks, is empty.
// The group's rows with their tags and the column each takes on the kind's
// lines (-1: none), resolved once per kind.
struct GroupStep {
    Coding coding;
    const em103::Tag* tag;
    int column;
};
using GroupSteps = std::array<GroupStep, std::size(em103::kGroupRows)>;
GroupSteps groupSteps(bool exemption) {
    GroupSteps steps{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const em103::GroupRow& row = em103::kGroupRows[i];
        steps[i] = {row.coding, &em103::tag(row.element), exemption ? row.exemptionColumn : row.sixColumn};
    }
    return steps;
}

void writeGroup(DocumentWriter& w, CaseKind kind, std::span<const std::string_view> cells) {
    static const GroupSteps exemptionGroup = groupSteps(true);
    static const GroupSteps sixColumnGroup = groupSteps(false);
    for (const GroupStep& step : kind == CaseKind::Exemption ? exemptionGroup : sixColumnGroup) {
        if (step.coding == Coding::Text) {
            const auto at = static_cast<std::size_t>(step.column);
            w.leaf(kGrandchildLead, *step.tag, step.column >= 0 && at < cells.size() ? cells[at] : std::string_view());
        } else {
            w.blanks(kGrandchildLead);
            w.raw(step.coding == Coding::Open ? step.tag->start.bytes() : step.tag->end.bytes());
        }
    }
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

// The usage code: the first usage chosen decides; no usage at all writes the
// code of usage 6.
std::string_view usageCode(int usage) {
    for (const em103::UsageCode& u : em103::kUsageCodes) {
        if (u.usage == usage) return u.code;
    }
    return usageCode(6);
}

std::string_view kindCode(CaseKind kind) {
    for (const em103::KindCode& k : em103::kKindCodes) {
        if (k.kind == kind) return k.code;
    }
    return "";
}

// One header row's value for the case.
std::string_view headerValue(const em103::ElementRow& row, const CaseRecord& r, const std::string& serial,
                             const Big5String& noticeNo) {
    const Field field = row.field.value_or(Field::AcceptingOffice);
    const bool personal = r.item(Field::IdKind) == 1;
    // Views of the record's own texts: a conditional between a text and a
    // literal would make a temporary string and leave the view dangling.
    const std::string_view text = r.text(field).bytes();
    const std::string_view none;
    switch (row.coding) {
        case Coding::Open:
        case Coding::Close:
        case Coding::Constant: return row.constant;
        case Coding::Serial: return serial;
        case Coding::SerialDate: return std::string_view(serial).substr(0, 8);
        case Coding::SerialTime: return std::string_view(serial).substr(8, 6);
        case Coding::KindCode: return kindCode(r.kind);
        case Coding::ApplicationNo:
            return r.kind == CaseKind::Exemption ? std::string_view(serial) : std::string_view(noticeNo.bytes());
        case Coding::Text:
        case Coding::Declaration: return text;
        case Coding::BusinessNo: return personal ? none : text;
        case Coding::PersonalId: return personal ? text : none;
        case Coding::YesNo: return r.flag(field) ? em103::kYes : em103::kNo;
        case Coding::OriginCode: return em103::kOriginCodes[r.item(field) == 0 ? 0 : 1];
        case Coding::UsageCode: return usageCode(r.item(field));
    }
    return "";
}

// Pads with zeros on the left: 5 at width 2 gives "05". The width is a minimum, so a longer number
// is not cut.
std::string digits(int value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

}  // namespace

// 5 March 2024, 07:08:09 gives "20240305070809". The padding keeps every part at a fixed position,
// which the splitting into date and time relies on.
std::string MessageSerialOf(const LocalDateTime& t) {
    return digits(t.year, 4) + digits(t.month, 2) + digits(t.day, 2) + digits(t.hour, 2) + digits(t.minute, 2) +
           digits(t.second, 2);
}

namespace {

// The document of the shown case (not a WriteOff case) into `w`.
void writeDocument(DocumentWriter& w, const MainScreen& screen, const std::string& serial,
                   const Em103ProductRows& rows) {
    const CaseKind kind = screen.currentKind();
    const CaseRecord r = screen.record(kind);
    w.raw(
        "<?xml version=\"1.0\" encoding=\"Big5\"?>"
        "<EM103 xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"EM103_s.xsd\">");
    w.blanks(kRecordLead);
    w.raw("<RECORD>");
    const Big5String noticeNo = r.noticeNo();
    for (const em103::ElementRow& row : em103::kHeaderRows) {
        switch (row.coding) {
            case Coding::Open: w.open(row.lead, row.element); break;
            case Coding::Close: w.close(row.lead, row.element); break;
            default: {
                const bool carried =
                    (row.kinds & em103::kindBit(kind)) != 0 && (!row.onlyWhenSet || r.flag(*row.onlyWhenSet));
                w.leaf(row.lead, row.element, carried ? headerValue(row, r, serial, noticeNo) : row.constant);
            }
        }
    }
    // The groups take their room at once: the frame of each, the cells' bytes
    // (more when a value holds & < >, which then grows the document once more)
    // and the end. Written in pieces, a piece's room is taken once.
    constexpr std::size_t kEndBytes = 64;
    w.open(kChildLead, Element::Products);
    if (kind == CaseKind::Extension) {
        // An Extension case carries one group, all of it empty, whatever the grid holds.
        writeGroup(w, kind, {});
    } else {
        w.reserve(w.piecewise() ? DocumentWriter::kPieceBytes * 2
                                : w.size() + rows.count * groupFrameBytes() + rows.cellBytes + kEndBytes);
        rows.forEach([&](std::span<const std::string_view> cells) {
            writeGroup(w, kind, cells);
            w.flush();
        });
    }
    w.close(kChildLead, Element::Products);
    w.blanks(kRecordLead);
    w.raw("</RECORD></EM103>");
}

}  // namespace

Em103Document BuildEm103Document(const MainScreen& screen, const Clock& clock) {
    return BuildEm103Document(screen, clock, gridRows(screen.gridFor(screen.currentKind())));
}

Em103Document BuildEm103Document(const MainScreen& screen, const Clock& clock, const Em103ProductRows& rows) {
    Em103Document doc;
    doc.serial = MessageSerialOf(clock.now());
    if (screen.currentKind() == CaseKind::WriteOff) {
        return doc;
    }
    DocumentWriter w;
    writeDocument(w, screen, doc.serial, rows);
    doc.text = w.take();
    return doc;
}

bool WriteEm103Document(const MainScreen& screen, const std::string& serial, const Em103ProductRows& rows,
                        const std::function<bool(std::string_view)>& write) {
    if (screen.currentKind() == CaseKind::WriteOff) {
        return true;
    }
    DocumentWriter w(&write);
    writeDocument(w, screen, serial, rows);
    return w.flush(true);
}

bool WriteEm103Document(const MainScreen& screen, const std::string& serial,
                        const std::function<bool(std::string_view)>& write) {
    return WriteEm103Document(screen, serial, gridRows(screen.gridFor(screen.currentKind())), write);
}

}  // namespace kva
