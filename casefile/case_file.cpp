#include "casefile/case_file.h"

#include <algorithm>
#include <limits>
#include <span>

#include "common/text_helpers.h"
#include "model/controls.h"
#include "model/main_screen.h"

namespace kva {

namespace {

constexpr std::string_view kCellEnd = "#&";
constexpr std::string_view kEmptyCell = "***";
constexpr std::string_view kCrLf = "\r\n";
// What the reason box holds at most, line breaks counted.
constexpr std::size_t kReasonLimit = 162;

// How a header line holds its field.
enum class Coding {
    Text,         ///< the value as it is
    Declaration,  ///< the declaration box's value; read back through its 16 positions
    Choice,       ///< the chosen item: "1" for the first, "2" for the second; read: "1" or not
    Code12,       ///< a flag as "1" or "2"; read: "1" or not
    Flag,         ///< a flag as "1" or "0"; read: "1" or not
    UsageFlag,    ///< "1" when the usage is `usage`, else "0"; read: anything but "0" chooses it
    UsageNumber,  ///< the usage as a number; the flags are what counts, so it is not read
    NoticeNo,     ///< the six notice boxes joined; read back by position
    ReasonLines,  ///< the count of reason lines plus one, then the lines (read: see below)
};

struct HeaderLine {
    Field field;
    Coding coding;
    int usage = 0;                     ///< UsageFlag: 1..6
    std::optional<Field> onlyWhenSet;  ///< read only when this flag's line is "1"

    constexpr HeaderLine(Field f, Coding c, int u = 0, std::optional<Field> when = std::nullopt)
        : field(f), coding(c), usage(u), onlyWhenSet(when) {}
};

// The header lines of each kind in file order. The writer writes them in this
// order and the reader sets them through the screen in the same order.
using F = Field;
using L = Coding;
constexpr HeaderLine kExemptionLines[] = {
    {F::ApplicantName, L::Text},
    {F::IdKind, L::Choice},
    {F::ApplicantId, L::Text},
    {F::ApplicantAddress, L::Text},
    {F::ApplicantPhone, L::Text},
    {F::ImportDeclarationNo, L::Declaration},
    {F::Usage, L::UsageFlag, 1},
    {F::Usage, L::UsageFlag, 2},
    {F::Usage, L::UsageFlag, 3},
    {F::Usage, L::UsageFlag, 4},
    {F::Usage, L::UsageFlag, 5},
    {F::Usage, L::UsageFlag, 6},
    {F::AssembledProduct, L::Text},
    {F::ContactPerson, L::Text},
    {F::Origin, L::Choice},
    {F::Usage, L::UsageNumber},
    {F::AttachImportDeclaration, L::Flag},
    {F::AttachIdentityProof, L::Flag},
    {F::AttachProductionPlan, L::Flag},
    {F::AttachOther, L::Flag},
    {F::AttachOtherText, L::Text, 0, F::AttachOther},
};
constexpr HeaderLine kWriteOffLines[] = {
    {F::ApplicantName, L::Text},    {F::NoticePart2, L::NoticeNo},   {F::IdKind, L::Choice},
    {F::ApplicantId, L::Text},      {F::WriteOffDocKind, L::Choice}, {F::WriteOffDocNo, L::Text},
    {F::ApplicantAddress, L::Text}, {F::ApplicantPhone, L::Text},    {F::ImportDeclarationNo, L::Declaration},
    {F::ContactPerson, L::Text},
};
// The reason comes last: its line count decides where the separator is.
constexpr HeaderLine kExtensionLines[] = {
    {F::ApplicantName, L::Text},
    {F::NoticePart2, L::NoticeNo},
    {F::IdKind, L::Choice},
    {F::ApplicantId, L::Text},
    {F::ApplicantAddress, L::Text},
    {F::ApplicantPhone, L::Text},
    {F::ImportDeclarationNo, L::Declaration},
    {F::ContactPerson, L::Text},
    {F::ExtensionReason, L::ReasonLines},
};
constexpr HeaderLine kUseChangeLines[] = {
    {F::ApplicantName, L::Text},
    {F::NoticePart2, L::NoticeNo},
    {F::IdKind, L::Choice},
    {F::ApplicantId, L::Text},
    {F::SupplementaryInspection, L::Code12},
    {F::ApplicantAddress, L::Text},
    {F::ApplicantPhone, L::Text},
    {F::ImportDeclarationNo, L::Declaration},
    {F::ContactPerson, L::Text},
};

// A kind's file: its header lines, and how its product lines are cut.
struct CaseLayout {
    std::span<const HeaderLine> header;
    int storedColumns;       ///< cells a product line holds; 0: every column of the kind's grid
    bool lastCellTakesRest;  ///< the last cell is the rest of the line without its last two bytes
};

const CaseLayout& layoutOf(CaseKind kind) {
    static const CaseLayout layouts[] = {
        {kExemptionLines, 0, true},
        {kWriteOffLines, 0, false},
        {kExtensionLines, 6, false},  // the first six columns of the write-off grid
        {kUseChangeLines, 0, false},
    };
    return layouts[static_cast<std::size_t>(kind)];
}

// The header line whose value decides where the separator is (the reason's
// line count), when the kind has one.
std::optional<std::size_t> countLineIndex(const CaseLayout& layout) {
    for (std::size_t i = 0; i < layout.header.size(); ++i) {
        if (layout.header[i].coding == Coding::ReasonLines) {
            return i;
        }
    }
    return std::nullopt;
}

Big5String oneOrTwo(bool first) {
    return Big5String::ascii(first ? "1" : "2");
}
Big5String oneOrZero(bool set) {
    return Big5String::ascii(set ? "1" : "0");
}

void appendLines(std::vector<Big5String>& out, const CaseRecord& r, const HeaderLine& line) {
    switch (line.coding) {
        case Coding::Text:
        case Coding::Declaration: out.push_back(r.text(line.field)); break;
        case Coding::Choice: out.push_back(oneOrTwo(r.item(line.field) == 0)); break;
        case Coding::Code12: out.push_back(oneOrTwo(r.flag(line.field))); break;
        case Coding::Flag: out.push_back(oneOrZero(r.flag(line.field))); break;
        case Coding::UsageFlag: out.push_back(oneOrZero(r.item(line.field) == line.usage)); break;
        case Coding::UsageNumber: out.push_back(Big5String::ascii(std::to_string(r.item(line.field)))); break;
        case Coding::NoticeNo: out.push_back(r.noticeNo()); break;
        case Coding::ReasonLines: {
            const Big5String reason = TrimControls(r.text(line.field));
            std::vector<Big5String> lines = SplitLines(reason, false);
            if (lines.empty()) {
                lines.emplace_back();  // an empty reason still has its one (empty) line
            }
            out.push_back(Big5String::ascii(std::to_string(lines.size() + 1)));
            out.insert(out.end(), lines.begin(), lines.end());
            break;
        }
    }
}

// The line count of an Extension file as the whole number it must be: optional
// leading blanks, an optional sign, digits; nothing when it is not one or is
// out of range.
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
    const NoticeParts parts = splitNoticeNo(line);
    screen.setText(kind, Field::NoticePart2, parts.part2);
    screen.setText(kind, Field::NoticePart1a, parts.part1a);
    screen.setText(kind, Field::NoticePart1b, parts.part1b);
    screen.setText(kind, Field::NoticePart5, parts.part5);
}

// The reason is every line after its count, appended to the reason box, whose
// limit holds for what is appended.
Big5String reasonFrom(const std::vector<Big5String>& h, std::size_t first) {
    Big5String reason;
    for (std::size_t i = first; i < h.size(); ++i) {
        if (i > first) reason += Big5String::ascii(kCrLf);
        reason += h[i];
        if (reason.size() >= kReasonLimit) break;
    }
    reason = big5::cutLeft(reason, kReasonLimit);
    if (!reason.empty() && reason.bytes().back() == '\r') {
        reason.bytes().pop_back();
    }
    return reason;
}

void applyHeader(MainScreen& screen, CaseKind kind, const std::vector<Big5String>& h) {
    const std::span<const HeaderLine> layout = layoutOf(kind).header;
    auto lineOf = [&](Field field) -> const Big5String& {
        for (std::size_t i = 0; i < layout.size(); ++i) {
            if (layout[i].field == field) return h[i];
        }
        return h.front();
    };
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const HeaderLine& line = layout[i];
        const Big5String& value = h[i];
        const bool one = value.bytes() == "1";
        if (line.onlyWhenSet && lineOf(*line.onlyWhenSet).bytes() != "1") {
            continue;
        }
        const Field field = line.field;
        switch (line.coding) {
            case Coding::Text:
                if (line.field == Field::AssembledProduct && screen.usage() == 4) {
                    // Clearing leaves the usage choice as it was but disables the
                    // assembled product; a file that chooses usage 4 again would
                    // otherwise leave its product in a disabled box.
                    screen.setEnabled(kind, field, true);
                    screen.setColour(kind, field, FieldColour::MustKeyIn);
                }
                screen.setText(kind, field, value);
                break;
            case Coding::Declaration: screen.setText(kind, field, asDeclarationBox(value)); break;
            case Coding::Choice: screen.setItemIndex(kind, field, one ? 0 : 1); break;
            case Coding::Code12:
            case Coding::Flag: screen.setChecked(kind, field, one); break;
            // Each flag other than "0" chooses its usage; a later one replaces an
            // earlier one, and when none does no usage stays chosen.
            case Coding::UsageFlag: screen.setUsageChosen(line.usage, value.bytes() != "0"); break;
            case Coding::UsageNumber: break;
            case Coding::NoticeNo: applyNoticeNo(screen, kind, value); break;
            case Coding::ReasonLines: screen.setText(kind, field, reasonFrom(h, i + 1)); break;
        }
    }
}

}  // namespace

std::optional<std::size_t> reasonCountLine(CaseKind kind) {
    const std::optional<std::size_t> at = countLineIndex(layoutOf(kind));
    return at ? std::optional<std::size_t>(*at + 1) : std::nullopt;
}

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

namespace {

// The places [begin, end) of the lines SplitLines finds, no more than `stop`
// of them. The next CR and the next LF are each searched for again only once
// passed, so the scan stays linear whatever breaks the text uses.
std::vector<std::pair<std::size_t, std::size_t>> lineSpans(std::string_view s, std::size_t stop) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    lines.reserve(std::min(stop, s.size() / 32 + 1));
    auto next = [&](char c, std::size_t from) {
        const std::size_t at = s.find(c, from);
        return at == std::string_view::npos ? s.size() : at;
    };
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    std::size_t start = 0;
    while (lines.size() < stop) {
        std::size_t i = std::min(cr, lf);
        if (i == s.size()) {
            break;
        }
        lines.emplace_back(start, i);
        const char c = s[i];
        const bool pair = i + 1 < s.size() && ((c == '\r' && s[i + 1] == '\n') || (c == '\n' && s[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
        if (cr < i) cr = next('\r', i);
        if (lf < i) lf = next('\n', i);
    }
    if (lines.size() < stop && start < s.size()) {
        lines.emplace_back(start, s.size());
    }
    return lines;
}

}  // namespace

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
    const int stored = layoutOf(kind).storedColumns;
    return stored > 0 ? stored : gridColumnCount(MainScreen::gridOf(kind));
}

Big5String EncodeProductLine(const std::vector<Big5String>& cells) {
    std::string out;
    for (const Big5String& cell : cells) {
        out += cell.empty() ? kEmptyCell : std::string_view(cell.bytes());
        out += kCellEnd;
    }
    return Big5String(std::move(out));
}

namespace {

// Where the first "#&" is; cells are short, so a plain loop beats a search call.
std::size_t findCellEnd(std::string_view s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == '#' && s[i + 1] == '&') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

namespace {

// Cuts a product line into the kind's stored cells, left to right, calling
// set(column, piece) once for each column in order ("***" given as empty).
template <typename Set>
void cutProductLine(CaseKind kind, std::string_view line, Set set) {
    const CaseLayout& layout = layoutOf(kind);
    const auto stored = static_cast<std::size_t>(storedColumnCount(kind));
    const std::size_t searched = layout.lastCellTakesRest ? stored - 1 : stored;
    auto cellOf = [](std::string_view piece) { return piece == kEmptyCell ? std::string_view() : piece; };
    std::string_view rest = line;
    for (std::size_t col = 0; col < searched; ++col) {
        const std::size_t end = findCellEnd(rest);
        if (end == std::string_view::npos) {
            set(col, std::string_view());
            if (!rest.empty()) rest.remove_prefix(1);
        } else {
            set(col, cellOf(rest.substr(0, end)));
            rest.remove_prefix(end + kCellEnd.size());
        }
    }
    if (layout.lastCellTakesRest) {
        set(stored - 1, cellOf(rest.size() >= 2 ? rest.substr(0, rest.size() - 2) : std::string_view()));
    }
}

}  // namespace

void DecodeProductLine(CaseKind kind, std::string_view line, std::vector<std::string_view>& cells) {
    cells.resize(static_cast<std::size_t>(storedColumnCount(kind)));
    cutProductLine(kind, line, [&](std::size_t col, std::string_view piece) { cells[col] = piece; });
}

void DecodeProductLine(CaseKind kind, std::string_view line, std::vector<Big5String>& cells) {
    // The cells are assigned in place, so a row used again for the next line
    // keeps the room its cells already have.
    cells.resize(static_cast<std::size_t>(storedColumnCount(kind)));
    cutProductLine(kind, line, [&](std::size_t col, std::string_view piece) { cells[col].bytes().assign(piece); });
}

std::vector<Big5String> DecodeProductLine(CaseKind kind, const Big5String& line) {
    std::vector<Big5String> cells;
    cells.reserve(static_cast<std::size_t>(storedColumnCount(kind)));
    DecodeProductLine(kind, line.bytes(), cells);
    return cells;
}

void ProductLines::push_back(std::string_view line) {
    const std::size_t begin = text_.size();
    text_ += line;
    lines_.emplace_back(begin, text_.size());
}

void ProductLines::reserve(std::size_t lines, std::size_t bytes) {
    lines_.reserve(lines);
    text_.reserve(bytes);
}

Big5String CaseFile::bytes() const {
    std::size_t size = kDetailSeparator.size() + 2;
    for (const Big5String& l : headerLines) size += l.size() + 2;
    for (std::size_t i = 0; i < productLines.size(); ++i) size += productLines[i].size() + 2;
    std::string out;
    out.reserve(size);
    for (const Big5String& l : headerLines) {
        out += l.bytes();
        out += kCrLf;
    }
    out += kDetailSeparator;
    out += kCrLf;
    for (std::size_t i = 0; i < productLines.size(); ++i) {
        out += productLines[i];
        out += kCrLf;
    }
    return Big5String(std::move(out));
}

std::vector<Big5String> CaseHeaderLines(const CaseRecord& r) {
    std::vector<Big5String> h;
    for (const HeaderLine& line : layoutOf(r.kind).header) {
        appendLines(h, r, line);
    }
    return h;
}

std::vector<OneLineValue> OneLineHeaderValues(const CaseRecord& r) {
    std::vector<OneLineValue> out;
    for (const HeaderLine& line : layoutOf(r.kind).header) {
        switch (line.coding) {
            case Coding::Text:
            case Coding::Declaration: out.push_back({line.field, r.text(line.field)}); break;
            case Coding::NoticeNo: out.push_back({line.field, r.noticeNo()}); break;
            default: break;
        }
    }
    return out;
}

CaseFile BuildCaseFile(const CaseRecord& record, const ProductGrid& grid) {
    CaseFile file;
    file.kind = record.kind;
    file.headerLines = CaseHeaderLines(record);
    const std::size_t stored = static_cast<std::size_t>(storedColumnCount(record.kind));
    std::size_t bytes = 0;
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& cells = grid.dataRow(row);
        for (std::size_t c = 0; c < stored; ++c) {
            bytes += std::max(cells[c].size(), kEmptyCell.size()) + kCellEnd.size();
        }
    }
    file.productLines.reserve(static_cast<std::size_t>(grid.dataRowCount()), bytes);
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const ProductGrid::Row& cells = grid.dataRow(row);
        file.productLines.push_back(
            EncodeProductLine(std::vector<Big5String>(cells.begin(), cells.begin() + static_cast<long>(stored)))
                .bytes());
    }
    return file;
}

std::string TooManyProductLinesMessage() {
    return "檔案的產品資料超過 " + std::to_string(kMaxProductLines) + " 筆,無法讀取!!";
}

std::optional<CaseFile> ParseCaseFile(CaseKind kind, Big5String bytes, CaseFileError* error) {
    auto fail = [&](CaseFileError::Kind why, std::string message) -> std::optional<CaseFile> {
        if (error) *error = CaseFileError{why, std::move(message)};
        return std::nullopt;
    };
    // The most lines a case file holds: its header (an Extension reason adds a
    // line per line of the box, which holds kReasonLimit characters), the
    // separator and the product lines.
    constexpr std::size_t kMaxLines = 32 + kReasonLimit + 1 + static_cast<std::size_t>(kMaxProductLines);
    const std::string_view text = bytes.bytes();
    std::vector<std::pair<std::size_t, std::size_t>> lines = lineSpans(text, kMaxLines + 1);
    if (lines.size() > kMaxLines) {
        return fail(CaseFileError::TooManyLines, TooManyProductLinesMessage());
    }
    auto line = [&](std::size_t i) { return text.substr(lines[i].first, lines[i].second - lines[i].first); };
    const CaseLayout& layout = layoutOf(kind);
    std::size_t separator = layout.header.size();
    if (const std::optional<std::size_t> at = countLineIndex(layout)) {
        if (lines.size() <= *at) {
            return fail(CaseFileError::Layout, kFormatErrorMessage);
        }
        const Big5String count(std::string(line(*at)));
        const std::optional<long long> n = wholeNumber(count);
        if (!n) {
            return fail(CaseFileError::LineCount, "檔案第" + std::to_string(*at + 1) + "行的 '" +
                                                      ExcerptForMessage(count) + "' 不是有效的整數值,無法讀取!!");
        }
        // n counts the reason lines plus one; below 1 the separator would fall
        // inside the fixed header lines.
        if (*n < 1) {
            return fail(CaseFileError::Layout, kFormatErrorMessage);
        }
        separator = static_cast<std::size_t>(*n) + *at;
    }
    if (separator >= lines.size() || line(separator) != kDetailSeparator) {
        return fail(CaseFileError::Layout, kFormatErrorMessage);
    }
    if (lines.size() - separator - 1 > static_cast<std::size_t>(kMaxProductLines)) {
        return fail(CaseFileError::TooManyLines, TooManyProductLinesMessage());
    }
    CaseFile file;
    file.kind = kind;
    file.headerLines.reserve(separator);
    for (std::size_t i = 0; i < separator; ++i) {
        file.headerLines.emplace_back(std::string(line(i)));
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(separator) + 1);
    file.productLines = ProductLines(std::move(bytes.bytes()), std::move(lines));
    return file;
}

void ApplyCaseHeader(MainScreen& screen, const CaseFile& file) {
    applyHeader(screen, file.kind, file.headerLines);
}

void ApplyCaseFile(MainScreen& screen, const CaseFile& file) {
    ApplyCaseHeader(screen, file);
    // The rows are decoded first, each straight from its line into a row of
    // the grid's width, and take the grid's place at once.
    const auto columns = static_cast<std::size_t>(gridColumnCount(MainScreen::gridOf(file.kind)));
    std::vector<ProductGrid::Row> rows(file.productLines.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].reserve(columns);
        DecodeProductLine(file.kind, file.productLines[i], rows[i]);
    }
    screen.gridFor(file.kind).replaceDataRows(std::move(rows));
}

}  // namespace kva
