#pragma once
// A main window on a fresh screen with scripted answers, its applicant memory
// in a folder of its own; helpers to find and drive controls by name.

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/ui/main_window.h"
#include "model/applicant_memory.h"
#include "model/main_screen.h"
#include "tests/support/big5_text.h"

namespace kva::test {

struct WindowRig {
    explicit WindowRig(bool listenSetAp = false)
        : memory(std::filesystem::path(dir.path().toStdString()) / "VEXAAPP.ini"), screen(prompts, &memory) {
        ui::BaseWindowOptions options;
        options.arguments = {"kva"};
        options.programFile = QCoreApplication::applicationFilePath().toStdString();
        options.listenSetAp = listenSetAp;
        window = std::make_unique<ui::MainWindow>(screen, options);
        window->show();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
        window->finishStartup();
    }

    template <typename T = QWidget>
    T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    std::filesystem::path path(const char* name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }

    /// Every message shown so far, and forgets them.
    std::vector<std::string> takeMessages() {
        QCoreApplication::processEvents();
        std::vector<std::string> out = prompts.messages();
        prompts.shown.clear();
        return out;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ApplicantMemory memory;
    MainScreen screen;
    std::unique_ptr<ui::MainWindow> window;
};

inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}
inline std::string text(const MainScreen& s, Control c) {
    return big5::toUtf8(s.text(c));
}

/// Gives a control the focus the way the user does, and waits until it has it.
inline bool focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([w] { return w->hasFocus(); }, 1000);
}

/// Moves the focus on with the Tab key, and lets the exit handlers run.
inline void tabAway() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
}

/// An input method's commit of `text` into the focused widget.
inline void commit(QWidget* w, const QString& text) {
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

}  // namespace kva::test
