#include "framework/ui/fonts.h"

#include <QPalette>
#include <QWidget>

namespace kva::framework::ui {

void installFontSubstitutes() {
    const QString ming = QStringLiteral("AR PL UMing TW");
    QFont::insertSubstitutions(QString::fromUtf8(kMingLiU), {QStringLiteral("MingLiU"), ming});
    QFont::insertSubstitutions(QString::fromUtf8(kPMingLiU), {QStringLiteral("PMingLiU"), ming});
    QFont::insertSubstitutions(QString::fromUtf8(kMsSansSerif),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("DejaVu Sans"), ming});
    QFont::insertSubstitutions(QString::fromUtf8(kSystem), {ming});
}

QFont designFont(const char* family, int pixelSize) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelSize);
    return font;
}

QColor toQColor(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

void setFieldColour(QWidget* widget, FieldColour colour) {
    QPalette p = widget->palette();
    const QColor c = toQColor(fieldColour(colour));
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
