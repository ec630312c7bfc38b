#pragma once
// Switching the input method per control. On Windows a control that names an
// input method ("新注音") switches it on while it has the focus, and the one in
// use before comes back when it loses it (framework/input_method_switch.h);
// elsewhere there is nothing to switch, but the controls name theirs all the same.

#include <QString>
#include <QVariant>
#include <QWidget>

#include "framework/input_method_switch.h"

namespace kva::framework::ui {

inline const char* kImeNameProperty = "imeName";

/// Names the input method of a control; an empty name leaves the input method alone.
inline void setImeName(QWidget* widget, const QString& name) {
    widget->setProperty(kImeNameProperty, name);
}

/// Focus in: the control's input method on.
inline void imeFocusIn(QWidget* widget) {
    const QString name = widget->property(kImeNameProperty).toString();
    if (name.isEmpty()) {
        return;
    }
#ifdef Q_OS_WIN
    // The top-level window is native already; asking a child for its id would make it native.
    framework::switchInputMethodOn(name.toStdString(), reinterpret_cast<void*>(widget->window()->winId()));
#else
    framework::switchInputMethodOn(name.toStdString(), nullptr);
#endif
}
/// Focus out: the input method in use before back.
inline void imeFocusOut(QWidget*) {
    framework::switchInputMethodBack();
}

}  // namespace kva::framework::ui
