#include "framework/ui/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QPair>
#include <QPalette>
#include <QSet>
#include <QWidget>

namespace kva::framework::ui {

namespace {

// A design font and the faces that stand in for it, best first.
QStringList substitutesOf(const QString& design) {
    const QString ming = QStringLiteral("AR PL UMing TW");
    if (design == QString::fromUtf8(kMingLiU)) {
        return {QStringLiteral("MingLiU"), ming};
    }
    if (design == QString::fromUtf8(kPMingLiU)) {
        return {QStringLiteral("PMingLiU"), ming};
    }
    if (design == QString::fromUtf8(kMsSansSerif)) {
        return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                QStringLiteral("DejaVu Sans"), ming};
    }
    if (design == QString::fromUtf8(kSystem)) {
        return {ming};
    }
    return {};
}

}  // namespace

void installFontSubstitutes() {
    for (const char* design : {kMingLiU, kPMingLiU, kMsSansSerif, kSystem}) {
        QFont::insertSubstitutions(QString::fromUtf8(design), substitutesOf(QString::fromUtf8(design)));
    }
}

QFont designFont(const char* family, int pixelSize) {
    // One font object per design font and size, shared by every widget that
    // shows it: the faces are resolved once.
    static QHash<QPair<QString, int>, QFont> made;
    const QPair<QString, int> key(QString::fromUtf8(family), pixelSize);
    if (auto found = made.constFind(key); found != made.constEnd()) {
        return *found;
    }
    // The faces installed here, resolved once per design font: fonts that
    // resolve to the same face share one font engine and its glyph cache.
    static QHash<QString, QStringList> resolved;
    const QString design = QString::fromUtf8(family);
    auto it = resolved.find(design);
    if (it == resolved.end()) {
        // One list of the installed families: asking for each name in turn
        // would make fontconfig resolve every missing name as an alias, which
        // was most of the start-up time.
        static const QSet<QString> installed = [] {
            const QStringList families = QFontDatabase::families();
            return QSet<QString>(families.begin(), families.end());
        }();
        QStringList faces;
        for (const QString& f : QStringList{design} + substitutesOf(design)) {
            if (installed.contains(f)) {
                faces << f;
            }
        }
        if (faces.isEmpty()) {
            faces << design;
        }
        it = resolved.insert(design, faces);
    }
    QFont font;
    font.setFamilies(*it);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    made.insert(key, font);
    return font;
}

QColor toQColor(Rgb rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

void setBaseColour(QWidget* widget, Rgb colour) {
    QPalette p = widget->palette();
    const QColor c = toQColor(colour);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Disabled, QPalette::Base, c);
    widget->setPalette(p);
}

void setBackground(QWidget* widget, Rgb colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, Rgb colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, toQColor(colour));
    p.setColor(QPalette::Text, toQColor(colour));
    p.setColor(QPalette::ButtonText, toQColor(colour));
    widget->setPalette(p);
}

}  // namespace kva::framework::ui
