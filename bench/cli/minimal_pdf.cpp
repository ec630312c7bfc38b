// The least a PDF of a text takes, drawn with QPdfWriter and no layout work at all.
//
//   bench_minimal_pdf --items IN.items OUT.pdf
//       The fair baseline of `kvatool pdf`: the list of what kvatool's painter
//       draws (bench_pdf_items made it beforehand from the same case, outside the
//       timing) drawn again item by item: the same strings in the same fonts and
//       sizes at the same device positions, the same rules, the same sheets, on
//       an A4 QPdfWriter at the same resolution. What kvatool takes beyond this is
//       its own work: reading the case, filling and composing the pages, the
//       painter's measuring, finishing the PDF file.
//   bench_minimal_pdf IN.txt OUT.pdf
//       The first, smaller baseline: each line of a UTF-8 file cut at the column
//       marks ("#&") and drawn cell by cell, ten lines to a page, in the Ming face
//       (less text than kvatool's sheets hold: no form, headings, padding or rules).
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <charconv>
#include <map>
#include <string_view>
#include <vector>

namespace {

// The fields of one line of the list, cut at the tabs.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) {
            return out;
        }
        at = tab + 1;
    }
}

double numberOf(std::string_view field) {
    double v = 0;
    std::from_chars(field.data(), field.data() + field.size(), v);
    return v;
}

QString textOf(std::string_view field) {
    return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
}

QFont fontOf(const std::vector<std::string_view>& f) {
    QFont font;
    font.setFamilies(textOf(f[1]).split(QLatin1Char('|')));
    font.setPointSizeF(numberOf(f[2]));
    font.setWeight(static_cast<QFont::Weight>(numberOf(f[3])));
    font.setKerning(numberOf(f[4]) != 0);
    font.setHintingPreference(static_cast<QFont::HintingPreference>(numberOf(f[5])));
    return font;
}

int drawItems(const QString& in, const QString& out) {
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        return 2;
    }
    const QByteArray bytes = file.readAll();
    const std::string_view items(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QPdfWriter writer(out);
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&writer);
    std::map<std::string_view, QFont> fonts;
    bool first = true;
    for (std::size_t at = 0; at < items.size();) {
        std::size_t end = items.find('\n', at);
        if (end == std::string_view::npos) {
            end = items.size();
        }
        const std::string_view line = items.substr(at, end - at);
        at = end + 1;
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> f = fieldsOf(line);
        // text, rule, font, pen, page: told apart by their first two letters.
        switch (f[0].size() > 1 ? f[0][0] * 256 + f[0][1] : 0) {
            case 't' * 256 + 'e': painter.drawText(QPointF(numberOf(f[1]), numberOf(f[2])), textOf(f[3])); break;
            case 'r' * 256 + 'u':
                painter.drawLine(QPointF(numberOf(f[1]), numberOf(f[2])), QPointF(numberOf(f[3]), numberOf(f[4])));
                break;
            case 'f' * 256 + 'o': {
                auto it = fonts.find(line);
                if (it == fonts.end()) {
                    it = fonts.emplace(line, fontOf(f)).first;
                }
                painter.setFont(it->second);
                break;
            }
            case 'p' * 256 + 'e': {
                QPen pen(Qt::black);
                pen.setWidthF(numberOf(f[1]));
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                break;
            }
            case 'p' * 256 + 'a':
                if (!first) {
                    writer.newPage();
                }
                first = false;
                break;
            default: return 2;
        }
    }
    return 0;
}

int drawCells(const QString& in, const QString& out) {
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        return 2;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QPdfWriter writer(out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(1200);
    QPainter painter(&writer);
    QFont font(QStringLiteral("AR PL UMing TW"));
    font.setPointSizeF(10);
    painter.setFont(font);
    const double mm = writer.logicalDpiX() / 25.4;
    int onPage = 0;
    for (const QString& line : lines) {
        if (onPage == 10) {
            writer.newPage();
            onPage = 0;
        }
        double x = 15;
        for (const QString& cell : line.split(QStringLiteral("#&"))) {
            painter.drawText(QPointF(x * mm, (30 + onPage * 20) * mm), cell);
            x += 25;
        }
        ++onPage;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc == 4 && QByteArrayView(argv[1]) == "--items") {
        return drawItems(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc != 3) {
        return 2;
    }
    return drawCells(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
