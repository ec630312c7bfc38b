// The least a PDF of a text takes: each line of a UTF-8 file cut at the
// column marks ("#&") and drawn cell by cell, ten lines to a page, in the
// Ming face on A4, with no layout work at all.
//
//   bench_minimal_pdf IN.txt OUT.pdf
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        return 2;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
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
