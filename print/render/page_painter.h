#pragma once
// The painter: draws composed pages (print/document.h) on any Qt paint device
// at their millimetre positions. The print preview, the printer, the "save as
// PDF" action and `kvatool pdf` all draw through drawPage().
//
// Needs a QGuiApplication (fonts).

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "print/document.h"
#include "print/text_wrap.h"

class QByteArray;
class QPageRanges;
class QPagedPaintDevice;
class QPainter;

namespace kva::render {

/// The installed family that stands for a typeface: the font's own name first
/// (標楷體 / DFKai-SB, 新細明體 / 細明體, Arial), else its stand-in (AR PL UKai TW,
/// AR PL UMing TW, Liberation Sans).
QString familyFor(print::Typeface face);

/// The Qt font of a form font. Chinese characters that the face lacks (all of
/// them, for Arial) come from the Ming face.
QFont fontFor(const print::Font& font);

/// Widths of text as the painter prints it: the installed fonts' own advances,
/// measured at the PDF writer's resolution. Attachment pages are filled with
/// it, so that the lines they count are the lines that print. Needs a
/// QGuiApplication for as long as it lives.
class PrintedTextMeasure final : public print::TextMeasure {
public:
    PrintedTextMeasure();
    ~PrintedTextMeasure() override;
    double widthMm(std::u16string_view text, const print::Font& font) const override;
    /// By the font's widest ASCII character (measured once) and the full size
    /// for every other character, the width of the Chinese faces.
    double widthAtMostMm(std::u16string_view text, const print::Font& font) const override;

private:
    struct WidthKey {
        int face;
        double pointSize;
        bool bold;
        std::u16string text;
        bool operator==(const WidthKey&) const = default;
    };
    struct WidthKeyHash {
        std::size_t operator()(const WidthKey& k) const;
    };

    /// One font's metrics, and the advances of the characters measured alone
    /// where a text's width is the sum of them (see widthMm).
    struct FontWidths {
        QFontMetricsF metrics;
        bool sumsHold = false;
        std::unordered_map<char16_t, double> advances;
    };
    FontWidths& widthsOf(const print::Font& font) const;

    QImage device_;
    mutable std::map<std::tuple<int, double, bool>, FontWidths> metrics_;
    /// Widths measured already: a text is measured at each size it is tried at
    /// once. The same values and labels come back on every sheet and every
    /// entry; held to a bounded number, so that memory stays flat.
    mutable std::unordered_map<WidthKey, double, WidthKeyHash> widths_;
};

/// Sets a PDF writer or printer to A4 portrait without margins, so that the
/// painter's origin is the top left corner of the sheet. (A QPrinter must
/// also be set to full-page mode.)
void prepareDevice(QPagedPaintDevice& device);

/// Draws one page with an active painter whose device origin is the top left
/// corner of the sheet. Nothing is drawn outside the 10 mm margins.
void drawPage(QPainter& painter, const print::ComposedPage& page);

/// Draws the pages one per sheet (newPage() between them): all of them, or
/// those whose number (from 1) lies in `ranges` when it is not empty.
void drawDocument(QPainter& painter, QPagedPaintDevice& device, const print::Document& doc, const QPageRanges& ranges);

/// Sheets drawn one at a time: the i-th (from 0) made by `sheet(i)` when it is
/// drawn and valid until the next call, nullptr past the last, so that a long
/// print need not be held composed whole (nor counted before it is drawn).
struct Sheets {
    Big5String title, author;
    std::function<const print::ComposedPage*(std::size_t)> sheet;
};

/// The sheets of a composed document (which must outlive them).
Sheets sheetsOf(const print::Document& doc);

/// The document as the bytes of a PDF file.
QByteArray pdfBytes(const print::Document& doc);

/// Writes the document as a PDF file; a failed write leaves an older file of
/// that name as it was. False with `error` (UTF-8, naming the file) on failure.
/// The file is written as the pages are drawn (through a temporary file), so
/// a document of any length takes the same memory.
bool writePdf(const print::Document& doc, const std::filesystem::path& path, std::string* error = nullptr);

/// The document as a PDF file into `sink`, piece by piece (standard output);
/// false when the sink refused a piece, or with `error` when drawing failed.
bool writePdf(const print::Document& doc, const std::function<bool(std::string_view)>& sink,
              std::string* error = nullptr);

/// The same for sheets made as they are drawn.
bool writePdf(const Sheets& sheets, const std::filesystem::path& path, std::string* error = nullptr);
bool writePdf(const Sheets& sheets, const std::function<bool(std::string_view)>& sink, std::string* error = nullptr);

/// The lines a box of `width` device units shows for one paragraph: breaks at
/// a blank (the blanks at the break are dropped) or between two Chinese
/// characters; a word wider than the box is split between characters.
QStringList wrapParagraph(const QString& paragraph, const QFontMetricsF& metrics, qreal width);

}  // namespace kva::render
