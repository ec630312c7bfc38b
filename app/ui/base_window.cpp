/*
 * Builds the frame shared by the windows derived from it and starts their services in one
 * constructor; the destructor writes the closing log line and gives the shared memory back. The
 * order in the constructor matters: the parameters are parsed first because they decide on
 * logging, read-only buttons, title and servers, and the message strip exists before the shared
 * memory is opened because a failure is shown there. Afterwards the window acts on requests from
 * its channel and on errors reported to it.
 */
#include "app/ui/base_window.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "framework/settings_store.h"
#include "framework/ui/command_bar.h"
#include "framework/ui/fonts.h"
#include "framework/ui/set_ap_channel.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"

namespace kva::ui {

namespace fw = framework::ui;

namespace {

QString utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QFrame* panel(QWidget* parent, const char* name, QFrame::Shadow shadow) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(QFrame::Panel | shadow);
    f->setLineWidth(1);
    return f;
}

// The built-in buttons the bar shows in read-only mode, with their captions
// and hot-key texts. No data core is bound, so they stay disabled.
struct BuiltIn {
    const char* name;
    const char* caption;
};
constexpr BuiltIn kReadOnlyButtons[] = {
    {"tbbEnterQuery", "查詢F5"}, {"tbbExecQuery", "執行查詢F6"}, {"tbbPrior", "上筆F7"},
    {"tbbNext", "下筆F8"},       {"tbbCancel", "取消F2"},        {"tbbClose", "結束F12"},
};

// A static inside the function is made on first use, so the title can be read or set before any
// window exists. The setter writes through the returned reference.
QString& titleOfTheApplication() {
    static QString title;
    return title;
}

}  // namespace

// An empty title counts as not set, so setting an empty one brings the application name back.
QString applicationTitle() {
    const QString& title = titleOfTheApplication();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void setApplicationTitle(const QString& title) {
    titleOfTheApplication() = title;
}

BaseWindow::BaseWindow(BaseWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      params_(StartParameters::fromArguments(options.arguments)),
      recoveryFile_(options.recoveryFile) {
    // Window creation parameters: the log is trimmed, and with six or more
    // parameters the start line is written.
    const std::filesystem::path program =
        options.programFile.empty() ? platform::pathFromUtf8(params_.program) : options.programFile;
    // Made on every start, with or without logging, because actionLog() dereferences the pointer
    // unchecked.
    log_ =
        std::make_unique<ActionLog>(ActionLog::locate(program.parent_path()), platform::pathToUtf8(program.filename()));
    log_->trim();
    if (params_.logging()) {
        // Parameter 0 is the program file itself, however the program was started.
        std::vector<std::string> arguments = options.arguments;
        arguments[0] = platform::pathToUtf8(program);
        log_->write(startLogLine(params_, arguments), SystemClock().now());
        setProperty("windowClassName", utf8(params_.windowClassName()));
    }

    // The frame.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("BaseClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    nav_ = new fw::CommandBar(central);
    nav_->setFont(fw::designFont(fw::kPMingLiU, 16));
    column->addWidget(nav_);

    panTitle_ = new QFrame(central);
    panTitle_->setObjectName(QStringLiteral("panTitle"));
    panTitle_->setFixedHeight(22);
    auto* strip = new QHBoxLayout(panTitle_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    QFrame* progId = panel(panTitle_, "panProgID", QFrame::Sunken);
    progId->setFixedWidth(1);
    strip->addWidget(progId);
    strip->addSpacing(3);
    panMsg_ = new QLabel(panTitle_);
    panMsg_->setObjectName(QStringLiteral("panMsg"));
    panMsg_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panMsg_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panMsg_->setFont(fw::designFont(fw::kPMingLiU, 19));
    fw::setTextColour(panMsg_, framework::kMaroon);
    strip->addWidget(panMsg_, 1);
    QFrame* dbMode = panel(panTitle_, "panDBMode", QFrame::Sunken);
    // Takes no room in the strip but can still be found by its object name.
    dbMode->setFixedWidth(0);
    strip->addWidget(dbMode);
    column->addWidget(panTitle_);

    panMain_ = panel(central, "panMain", QFrame::Sunken);
    panMain_->setFont(fw::designFont(fw::kMingLiU, 19));
    column->addWidget(panMain_, 1);
    setCentralWidget(central);
    setFont(fw::designFont(fw::kSystem, 16));

    // FormCreate: shared memory block, style set, caption, read-only mode, servers.
    std::string memoryError;
    if (!sharedMemory_.open(framework::kSharedMemoryName, framework::kSharedMemorySize, &memoryError)) {
        // The window stays usable without the block; the strip says why.
        showMessage(utf8(memoryError));
    } else if (!sharedMemory_.notice().empty()) {
        showMessage(utf8(sharedMemory_.notice()));
    }
    setWindowTitle(utf8(composeCaption(params_, programDateText(program))));
    if (params_.readOnly()) {
        for (const BuiltIn& b : kReadOnlyButtons) {
            auto* button = new QToolButton(nav_);
            button->setObjectName(QString::fromLatin1(b.name));
            button->setText(QString::fromUtf8(b.caption));
            button->setAutoRaise(true);
            button->setEnabled(false);
            button->setFixedSize(112, 25);
            nav_->addItem(button);
        }
    }
    if (!params_.p(7).empty()) {
        setApplicationTitle(utf8(params_.p(7)));
    }
    if (params_.logging()) {
        // P6 names the window class: on X11 the class part of WM_CLASS, which
        // Qt takes from the application name when the first window is made.
        const QString name = QCoreApplication::applicationName();
        // The name is swapped only around create(), which makes the native window now instead of
        // at the first show. Restoring it straight after keeps later readers of the application
        // name, such as applicationTitle() when no title is set, from getting the class name.
        QCoreApplication::setApplicationName(utf8(params_.windowClassName()));
        create();
        QCoreApplication::setApplicationName(name);
    }
    const std::optional<platform::IniFile> config =
        platform::IniFile::read(platform::windowsDirectory() / "VEXACFG.ini");
    // The lookup borrows the local config, so it must not be kept beyond this constructor. When
    // the file could not be read, it answers nothing for each key asked.
    servers_ = collectServers(
        params_,
        [&config](std::string_view section, std::string_view key) -> std::optional<Big5String> {
            return config ? config->value(section, key) : std::nullopt;
        },
        framework::testServerAddress());

    if (options.listenSetAp) {
        // The channel is a child of the window and is deleted with it. When listen() fails the
        // object stays, but no request is connected and the start goes on.
        setAp_ = new fw::SetApChannel(this);
        if (setAp_->listen()) {
            connect(setAp_, &fw::SetApChannel::requested, this, &BaseWindow::handleSetAp);
        }
    }
}

// The end line is written under the same condition as the start line, so the two pair up for a run
// that ends normally. The log is still alive here because members are destroyed after this body.
BaseWindow::~BaseWindow() {
    if (params_.logging()) {
        log_->write(endLogLine(), SystemClock().now());
    }
    sharedMemory_.release();
}

QString BaseWindow::setApSocket() const {
    return setAp_ ? setAp_->socketPath() : QString();
}

// The repaint draws the text immediately, so it is visible even when the caller keeps the event
// loop busy afterwards. An unchanged text is skipped to spare that drawing.
void BaseWindow::showMessage(const QString& text) {
    if (panMsg_->text() != text) {
        panMsg_->setText(text);
        panMsg_->repaint();
    }
}

QString BaseWindow::message() const {
    return panMsg_->text();
}

void BaseWindow::reportError(const char* senderClass, const QString& senderName, const char* errorClass,
                             const std::string& message) {
    if (params_.logging()) {
        std::optional<std::string> name;
        // Only a null name counts as a sender without a name; an empty but non-null one is passed
        // on as an empty string.
        if (!senderName.isNull()) {
            name = senderName.toStdString();
        }
        log_->write(errorReportText(senderClass, name, errorClass, message), SystemClock().now());
    }
    // Comes after the log entry, so the error is already recorded if showing it blocks on a box.
    // The call is virtual and pure here, so errors may be reported only once the derived window is
    // constructed.
    showError(message);
}

void BaseWindow::handleSetAp(long value) {
    switch (setApAction(value)) {
        case SetApAction::Quit: close(); break;
        case SetApAction::Minimize: showMinimized(); break;
        case SetApAction::Restore:
            // Clears the minimised bit alone, so a window that was maximised before comes back
            // maximised: minimised (1) with maximised (2) is 3, and 3 without 1 leaves 2.
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            break;
        case SetApAction::Relayout:
            nav_->relayout();
            // Invalidating drops the cached sizes and activating computes the layout at once; the
            // updates below only queue a repaint for each child widget.
            centralWidget()->layout()->invalidate();
            centralWidget()->layout()->activate();
            for (QWidget* w : findChildren<QWidget*>()) {
                w->update();
            }
            break;
        case SetApAction::None: break;
    }
}

}  // namespace kva::ui
