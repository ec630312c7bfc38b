#pragma once
// The case file: one value per line, Big5, CR LF after every line.
//
// Header lines in the order of the kind, the separator "#Detail_Record#", then
// one line per product row: each cell followed by "#&", an empty cell written
// as "***". The kind is not stored; it follows from the extension and the tab.
//
// The reader takes bytes as they are: header values and cells are copied, never
// decoded, so bytes that are not valid Big5 survive a load and a save.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/big5.h"
#include "model/case_kind.h"
#include "model/case_record.h"
#include "model/product_grid.h"

namespace kva {

class MainScreen;

inline constexpr std::string_view kDetailSeparator = "#Detail_Record#";

/// The lines of a text. CR LF, LF CR, CR alone and LF alone each end a line
/// (LF CR only with `lfcrIsOneBreak`); a break at the very end starts no
/// further line, and a last line without a break counts.
std::vector<Big5String> SplitLines(const Big5String& text, bool lfcrIsOneBreak = true);

/// The text with every line break (CR LF, LF CR, CR, LF) turned into CR LF.
Big5String NormalizeLineBreaks(const Big5String& text);

/// Splits the text at its line breaks (CR LF, CR or LF), cuts every line longer
/// than `width` characters (a Chinese character counts one) into pieces of
/// `width` characters, and returns the pieces each followed by CR LF.
Big5String WrapLines(const Big5String& text, int width);

/// Blanks, tabs, line breaks and other control characters off both ends.
Big5String TrimControls(const Big5String& text);

/// The number of cells a product line of the kind holds (Extension: 6, the
/// first six columns of the write-off grid).
int storedColumnCount(CaseKind kind);

/// A product line: every cell followed by "#&", an empty cell as "***".
Big5String EncodeProductLine(const std::vector<Big5String>& cells);
/// The cells of a product line, read as the load does: piece by piece up to
/// each "#&" ("***" read as empty, a missing "#&" giving an empty cell and
/// costing the rest its first byte); column 6 of Exemption lines takes the rest
/// without its last two bytes.
std::vector<Big5String> DecodeProductLine(CaseKind kind, const Big5String& line);
/// The same into `cells`, straight from the line's bytes: `cells` is made the
/// stored columns long and each cell assigned in place.
void DecodeProductLine(CaseKind kind, std::string_view line, std::vector<Big5String>& cells);
/// The same as views into the line itself: nothing is copied.
void DecodeProductLine(CaseKind kind, std::string_view line, std::vector<std::string_view>& cells);

/// Encoded product lines, held in one text with the place of each line: a
/// file of thousands of lines costs one buffer (the file's own bytes, when it
/// was read) and no string per line.
class ProductLines {
public:
    ProductLines() = default;
    /// The lines of `text` at [begin, end) each.
    ProductLines(std::string text, std::vector<std::pair<std::size_t, std::size_t>> lines)
        : text_(std::move(text)), lines_(std::move(lines)) {}

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(text_).substr(lines_[i].first, lines_[i].second - lines_[i].first);
    }
    void push_back(std::string_view line);
    void reserve(std::size_t lines, std::size_t bytes);

private:
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> lines_;
};

/// One case file's lines before they are joined.
struct CaseFile {
    CaseKind kind = CaseKind::Exemption;
    std::vector<Big5String> headerLines;  ///< everything before the separator
    ProductLines productLines;            ///< encoded product lines
    /// The file's bytes: every line, the separator included, followed by CR LF.
    Big5String bytes() const;
};

/// The header lines of a case of the record's kind, in file order. An
/// Extension reason is written trimmed, its line count on line 9.
std::vector<Big5String> CaseHeaderLines(const CaseRecord& record);

/// The line (counted from 1) that holds the count of the reason's lines, for a
/// kind whose file has a reason; the reason's lines follow it.
std::optional<std::size_t> reasonCountLine(CaseKind kind);

/// A header value the file holds on one line as it is (so it must hold no line
/// break), in file order: its field and its value.
struct OneLineValue {
    Field field;
    Big5String value;
};
std::vector<OneLineValue> OneLineHeaderValues(const CaseRecord& record);

/// The whole file of a case: header lines, separator, one line per data row
/// of `grid` (for Extension the write-off grid, columns 0 to 5).
CaseFile BuildCaseFile(const CaseRecord& record, const ProductGrid& grid);

/// The largest case file the load reads: the largest grid with cells at their
/// limits takes a few MB; anything much larger is no case file.
inline constexpr std::size_t kMaxCaseFileBytes = std::size_t{16} << 20;

/// Why a file could not be read.
struct CaseFileError {
    enum Kind {
        Layout,        ///< the separator is not where the kind needs it
        LineCount,     ///< Extension: line 9 is not a whole number
        TooManyLines,  ///< more product lines than a case holds (kMaxProductLines)
    } kind = Layout;
    std::string message;  ///< UTF-8, the program's own text
};

/// The format error's text.
inline constexpr const char* kFormatErrorMessage = "檔案格式錯誤,無法讀取!!";

/// The message for a file of more product lines than a case holds.
std::string TooManyProductLinesMessage();

/// Splits the bytes of a file into its lines and checks the separator's place.
/// Nothing (and `error`) when the file is not a case file of `kind`, or holds
/// more than kMaxProductLines product lines (counted as the lines are found,
/// so a file of millions of empty lines costs no memory). The product lines
/// keep the bytes given, without a copy.
std::optional<CaseFile> ParseCaseFile(CaseKind kind, Big5String bytes, CaseFileError* error = nullptr);

/// Puts a parsed file on the screen: the header fields of its kind through the
/// screen's setters in file order (so the entry rules run, the applicant look-up
/// among them), then the grid, one data row per product line.
void ApplyCaseFile(MainScreen& screen, const CaseFile& file);
/// The first half of ApplyCaseFile: the header fields alone, the grid untouched.
void ApplyCaseHeader(MainScreen& screen, const CaseFile& file);

}  // namespace kva
