#pragma once
// Ends the program right after the first paint of the widget it filters. The
// start-up benchmark measures launch to first paint with it, for kva and for
// its bare-window baseline alike, so both end the same way.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "platform/program.h"

namespace kva::framework::ui {

class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // Once the paint is over, end at once: tearing the windows down is not start-up.
            QTimer::singleShot(0, qApp, [] { platform::endProgramNow(0); });
        }
        return QObject::eventFilter(object, event);
    }

private:
    bool done_ = false;
};

}  // namespace kva::framework::ui
