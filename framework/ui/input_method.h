#pragma once
// Switching the input method per control. On Windows a control that names an
// input method ("新注音") switches it on while it has the focus; there is
// nothing to switch here, but the controls keep naming theirs so a Windows
// build can.

#include <QString>
#include <QWidget>

namespace kva::framework::ui {

inline const char* kImeNameProperty = "imeName";

/// Names the input method of a control; an empty name leaves the input method alone.
inline void setImeName(QWidget* widget, const QString& name) {
    widget->setProperty(kImeNameProperty, name);
}

/// Focus in: the control's input method on (nothing to do on this system).
inline void imeFocusIn(QWidget*) {}
/// Focus out: the system's default input method back (nothing to do here).
inline void imeFocusOut(QWidget*) {}

}  // namespace kva::framework::ui
