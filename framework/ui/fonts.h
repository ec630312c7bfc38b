#pragma once
// The fonts the windows are designed with, and their stand-ins where a
// machine lacks them: "細明體" and "新細明體" fall back to the Ming faces,
// "MS Sans Serif" to a metric sans face, "System" to the Ming face.

#include <QColor>
#include <QFont>

#include "framework/style_set.h"

class QWidget;

namespace kva::framework::ui {

inline constexpr const char* kMingLiU = "細明體";
inline constexpr const char* kPMingLiU = "新細明體";
inline constexpr const char* kMsSansSerif = "MS Sans Serif";
inline constexpr const char* kSystem = "System";

/// Registers the substitutes with Qt's font matching; called once at start.
void installFontSubstitutes();

/// A font of the design: family (UTF-8) and height in pixels at 96 DPI.
QFont designFont(const char* family, int pixelSize);

QColor toQColor(Rgb rgb);

/// Sets an input control's background colour (enabled and disabled).
void setBaseColour(QWidget* widget, Rgb colour);
/// Sets a widget's background colour (the panels and strips).
void setBackground(QWidget* widget, Rgb colour);
/// Sets a widget's text colour.
void setTextColour(QWidget* widget, Rgb colour);

}  // namespace kva::framework::ui
