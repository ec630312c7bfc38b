#include "casefile/case_file.h"

#include <limits>

#include "model/controls.h"
#include "model/main_screen.h"

namespace kva {

namespace {

constexpr std::string_view kCellEnd = "#&";
constexpr std::string_view kEmptyCell = "***";
constexpr std::string_view kCrLf = "\r\n";
// What the reason box holds at most, line breaks counted.
constexpr std::size_t kReasonLimit = 162;

Big5String code(bool first) {
    return Big5String::ascii(first ? "1" : "2");
}
Big5String flag(bool set) {
    return Big5String::ascii(set ? "1" : "0");
}

// The 0-based index of the separator line for the kinds whose header has a
// fixed length.
std::size_t fixedSeparatorIndex(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return 21;
        case CaseKind::WriteOff: return 10;
        case CaseKind::UseChange: return 9;
        case CaseKind::Extension: break;
    }
    return 0;
}

// Line 9 of an Extension file as the whole number it must be: optional leading
// blanks, an optional sign, digits; nothing when it is not one or is out of range.
std::optional<long long> wholeNumber(const Big5String& text) {
    if (!isWholeNumber(text)) {
        return std::nullopt;
    }
    const std::string& s = text.bytes();
    std::size_t i = 0;
    while (s[i] == ' ') ++i;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    long long n = 0;
    for (; i < s.size(); ++i) {
        n = n * 10 + (s[i] - '0');
        if (n > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return negative ? -n : n;
}

// The masked declaration box holds what its 16 positions show.
Big5String asDeclarationBox(const Big5String& value) {
    return declarationValue(declarationPositions(value));
}

void applyNoticeNo(MainScreen& screen, CaseKind kind, const Big5String& line) {
    const NoticeControls n = noticeControls(kind);
    const NoticeParts parts = splitNoticeNo(line);
    screen.setText(n.part2, parts.part2);
    screen.setText(n.part1a, parts.part1a);
    screen.setText(n.part1b, parts.part1b);
    screen.setText(n.part5, parts.part5);
}

void applyExemption(MainScreen& screen, const std::vector<Big5String>& h) {
    auto line = [&](int number) -> const Big5String& { return h[static_cast<std::size_t>(number - 1)]; };
    const auto is = [&](int number, std::string_view value) { return line(number).bytes() == value; };
    screen.setText(Control::Edit1, line(1));
    screen.setItemIndex(Control::RadioGroup1, is(2, "1") ? 0 : 1);
    screen.setText(Control::Edit4, line(3));
    screen.setText(Control::Edit2, line(4));
    screen.setText(Control::Edit3, line(5));
    screen.setText(Control::MaskEdit1, asDeclarationBox(line(6)));
    // Each flag other than "0" chooses its usage; a later one replaces an
    // earlier one, and when none does no usage stays chosen.
    for (int u = 1; u <= 6; ++u) {
        screen.setChecked(usageButton(u), !is(6 + u, "0"));
    }
    // Clearing leaves the usage choice as it was but disables the assembled
    // product; a file that chooses usage 4 again would otherwise leave its
    // product in a disabled box.
    if (screen.usage() == 4) {
        screen.setEnabled(Control::Edit5, true);
        screen.setColour(Control::Edit5, FieldColour::MustKeyIn);
    }
    screen.setText(Control::Edit5, line(13));
    screen.setText(Control::Kv1Connect, line(14));
    screen.setItemIndex(Control::Kv1RadioGroup, is(15, "1") ? 0 : 1);
    // Line 16 repeats the usage as a code; the flags above are what counts.
    screen.setChecked(Control::CheckBox1, is(17, "1"));
    screen.setChecked(Control::CheckBox2, is(18, "1"));
    screen.setChecked(Control::CheckBox3, is(19, "1"));
    screen.setChecked(Control::CheckBox4, is(20, "1"));
    if (is(20, "1")) {
        screen.setText(Control::Edit6, line(21));
    }
}

void applyOther(MainScreen& screen, CaseKind kind, const std::vector<Big5String>& h) {
    auto line = [&](int number) -> const Big5String& { return h[static_cast<std::size_t>(number - 1)]; };
    auto set = [&](Field f, const Big5String& value) { screen.setText(*fieldControl(kind, f), value); };
    set(Field::ApplicantName, line(1));
    applyNoticeNo(screen, kind, line(2));
    screen.setItemIndex(*fieldControl(kind, Field::IdKind), line(3).bytes() == "1" ? 0 : 1);
    set(Field::ApplicantId, line(4));
    switch (kind) {
        case CaseKind::WriteOff:
            screen.setItemIndex(Control::Kv2RadioGroup2, line(5).bytes() == "1" ? 0 : 1);
            set(Field::WriteOffDocNo, line(6));
            set(Field::ApplicantAddress, line(7));
            set(Field::ApplicantPhone, line(8));
            set(Field::ImportDeclarationNo, asDeclarationBox(line(9)));
            set(Field::ContactPerson, line(10));
            break;
        case CaseKind::Extension: {
            set(Field::ApplicantAddress, line(5));
            set(Field::ApplicantPhone, line(6));
            set(Field::ImportDeclarationNo, asDeclarationBox(line(7)));
            set(Field::ContactPerson, line(8));
            // Lines 10 .. n+8 are appended to the reason box, whose limit holds
            // for what is appended.
            Big5String reason;
            for (std::size_t i = 9; i < h.size(); ++i) {
                if (i > 9) reason += Big5String::ascii(kCrLf);
                reason += h[i];
                if (reason.size() >= kReasonLimit) break;
            }
            reason = big5::cutLeft(reason, kReasonLimit);
            if (!reason.empty() && reason.bytes().back() == '\r') {
                reason.bytes().pop_back();
            }
            screen.setText(Control::Kv3Memo1, reason);
            break;
        }
        case CaseKind::UseChange:
            screen.setChecked(Control::CheckBox8, line(5).bytes() == "1");
            set(Field::ApplicantAddress, line(6));
            set(Field::ApplicantPhone, line(7));
            set(Field::ImportDeclarationNo, asDeclarationBox(line(8)));
            set(Field::ContactPerson, line(9));
            break;
        case CaseKind::Exemption: break;
    }
}

}  // namespace

std::vector<Big5String> SplitLines(const Big5String& text, bool lfcrIsOneBreak) {
    // A line break byte never occurs inside a Big5 character (trail bytes are
    // 0x40 and up), so the bytes can be scanned directly.
    std::vector<Big5String> lines;
    const std::string& s = text.bytes();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(s.substr(start, i - start));
        const bool pair =
            i + 1 < s.size() && ((c == '\r' && s[i + 1] == '\n') || (lfcrIsOneBreak && c == '\n' && s[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
    }
    if (start < s.size()) {
        lines.emplace_back(s.substr(start));
    }
    return lines;
}

Big5String NormalizeLineBreaks(const Big5String& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    const std::vector<Big5String> lines = SplitLines(text);
    for (const Big5String& line : lines) {
        out += line.bytes();
        out += kCrLf;
    }
    // A text whose last line had no break keeps it without one.
    const std::string& s = text.bytes();
    if (!lines.empty() && !s.empty() && s.back() != '\r' && s.back() != '\n') {
        out.resize(out.size() - kCrLf.size());
    }
    return Big5String(std::move(out));
}

Big5String WrapLines(const Big5String& text, int width) {
    std::string out;
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 1;
    for (const Big5String& line : SplitLines(text, false)) {
        std::size_t pos = 0;
        for (;;) {
            // Find the end of the next `w` characters.
            std::size_t end = pos;
            std::size_t chars = 0;
            while (end < line.size() && chars < w) {
                end += big5::charLengthAt(line, end);
                ++chars;
            }
            if (end >= line.size()) {
                out.append(line.bytes(), pos, std::string::npos);
                out += kCrLf;
                break;
            }
            out.append(line.bytes(), pos, end - pos);
            out += kCrLf;
            pos = end;
        }
    }
    return Big5String(std::move(out));
}

Big5String TrimControls(const Big5String& text) {
    // Trail bytes are never below 0x40, so no character is cut.
    const std::string& s = text.bytes();
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return Big5String(s.substr(b, e - b));
}

int storedColumnCount(CaseKind kind) {
    return kind == CaseKind::Extension ? 6 : gridColumnCount(MainScreen::gridOf(kind));
}

Big5String EncodeProductLine(const std::vector<Big5String>& cells) {
    std::string out;
    for (const Big5String& cell : cells) {
        out += cell.empty() ? kEmptyCell : std::string_view(cell.bytes());
        out += kCellEnd;
    }
    return Big5String(std::move(out));
}

std::vector<Big5String> DecodeProductLine(CaseKind kind, const Big5String& line) {
    const int stored = storedColumnCount(kind);
    const bool lastTakesRest = kind == CaseKind::Exemption;
    const int searched = lastTakesRest ? stored - 1 : stored;
    std::vector<Big5String> cells;
    cells.reserve(static_cast<std::size_t>(stored));
    std::string_view rest = line.bytes();
    auto cellOf = [](std::string_view piece) {
        return piece == kEmptyCell ? Big5String() : Big5String(std::string(piece));
    };
    for (int col = 0; col < searched; ++col) {
        const std::size_t end = rest.find(kCellEnd);
        if (end == std::string_view::npos) {
            cells.emplace_back();
            if (!rest.empty()) rest.remove_prefix(1);
        } else {
            cells.push_back(cellOf(rest.substr(0, end)));
            rest.remove_prefix(end + kCellEnd.size());
        }
    }
    if (lastTakesRest) {
        cells.push_back(cellOf(rest.size() >= 2 ? rest.substr(0, rest.size() - 2) : std::string_view()));
    }
    return cells;
}

Big5String CaseFile::bytes() const {
    std::size_t size = kDetailSeparator.size() + 2;
    for (const Big5String& l : headerLines) size += l.size() + 2;
    for (const Big5String& l : productLines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const Big5String& l : headerLines) {
        out += l.bytes();
        out += kCrLf;
    }
    out += kDetailSeparator;
    out += kCrLf;
    for (const Big5String& l : productLines) {
        out += l.bytes();
        out += kCrLf;
    }
    return Big5String(std::move(out));
}

std::vector<Big5String> CaseHeaderLines(const CaseRecord& r) {
    std::vector<Big5String> h;
    switch (r.kind) {
        case CaseKind::Exemption:
            h = {r.applicantName,    code(r.idKind == 0), r.applicantId,
                 r.applicantAddress, r.applicantPhone,    r.importDeclarationNo};
            for (int u = 1; u <= 6; ++u) {
                h.push_back(flag(r.usage == u));
            }
            h.push_back(r.assembledProduct);
            h.push_back(r.contactPerson);
            h.push_back(code(r.origin == 0));
            h.push_back(Big5String::ascii(std::to_string(r.usage)));
            h.push_back(flag(r.attachImportDeclaration));
            h.push_back(flag(r.attachIdentityProof));
            h.push_back(flag(r.attachProductionPlan));
            h.push_back(flag(r.attachOther));
            h.push_back(r.attachOtherText);
            break;
        case CaseKind::WriteOff:
            h = {r.applicantName,
                 r.noticeNo(),
                 code(r.idKind == 0),
                 r.applicantId,
                 code(r.writeOffDocKind == 0),
                 r.writeOffDocNo,
                 r.applicantAddress,
                 r.applicantPhone,
                 r.importDeclarationNo,
                 r.contactPerson};
            break;
        case CaseKind::Extension: {
            h = {r.applicantName,    r.noticeNo(),     code(r.idKind == 0),   r.applicantId,
                 r.applicantAddress, r.applicantPhone, r.importDeclarationNo, r.contactPerson};
            const Big5String reason = TrimControls(r.extensionReason);
            std::vector<Big5String> lines = SplitLines(reason, false);
            if (lines.empty()) {
                lines.emplace_back();  // an empty reason still has its one (empty) line
            }
            h.push_back(Big5String::ascii(std::to_string(lines.size() + 1)));
            h.insert(h.end(), lines.begin(), lines.end());
            break;
        }
        case CaseKind::UseChange:
            h = {r.applicantName,
                 r.noticeNo(),
                 code(r.idKind == 0),
                 r.applicantId,
                 code(r.supplementaryInspection),
                 r.applicantAddress,
                 r.applicantPhone,
                 r.importDeclarationNo,
                 r.contactPerson};
            break;
    }
    return h;
}

CaseFile BuildCaseFile(const CaseRecord& record, const ProductGrid& grid) {
    CaseFile file;
    file.kind = record.kind;
    file.headerLines = CaseHeaderLines(record);
    const std::size_t stored = static_cast<std::size_t>(storedColumnCount(record.kind));
    file.productLines.reserve(static_cast<std::size_t>(grid.dataRowCount()));
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& cells = grid.dataRow(row);
        file.productLines.push_back(
            EncodeProductLine(std::vector<Big5String>(cells.begin(), cells.begin() + static_cast<long>(stored))));
    }
    return file;
}

std::optional<CaseFile> ParseCaseFile(CaseKind kind, const Big5String& bytes, CaseFileError* error) {
    auto fail = [&](CaseFileError::Kind why, std::string message) -> std::optional<CaseFile> {
        if (error) *error = CaseFileError{why, std::move(message)};
        return std::nullopt;
    };
    std::vector<Big5String> lines = SplitLines(bytes);
    std::size_t separator = fixedSeparatorIndex(kind);
    if (kind == CaseKind::Extension) {
        if (lines.size() < 9) {
            return fail(CaseFileError::Layout, kFormatErrorMessage);
        }
        const std::optional<long long> n = wholeNumber(lines[8]);
        if (!n) {
            return fail(CaseFileError::LineCount,
                        "檔案第9行的 '" + big5::toUtf8(lines[8]) + "' 不是有效的整數值,無法讀取!!");
        }
        // n counts the reason lines plus one; below 1 the separator would fall
        // inside the fixed header lines.
        if (*n < 1) {
            return fail(CaseFileError::Layout, kFormatErrorMessage);
        }
        separator = static_cast<std::size_t>(*n) + 8;
    }
    if (separator >= lines.size() || lines[separator].bytes() != kDetailSeparator) {
        return fail(CaseFileError::Layout, kFormatErrorMessage);
    }
    CaseFile file;
    file.kind = kind;
    file.productLines.assign(std::make_move_iterator(lines.begin() + static_cast<long>(separator) + 1),
                             std::make_move_iterator(lines.end()));
    lines.resize(separator);
    file.headerLines = std::move(lines);
    return file;
}

void ApplyCaseFile(MainScreen& screen, const CaseFile& file) {
    if (file.kind == CaseKind::Exemption) {
        applyExemption(screen, file.headerLines);
    } else {
        applyOther(screen, file.kind, file.headerLines);
    }
    ProductGrid& grid = screen.gridFor(file.kind);
    const ProductGrid::Batch batch(grid);
    grid.setRowCount(static_cast<int>(file.productLines.size()) + 1);
    for (std::size_t i = 0; i < file.productLines.size(); ++i) {
        grid.setDataRow(static_cast<int>(i) + 1, DecodeProductLine(file.kind, file.productLines[i]));
    }
}

}  // namespace kva
