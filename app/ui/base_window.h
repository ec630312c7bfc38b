#pragma once
// TfmBase, the framework's base window: the frame (command bar NAV, title
// strip panTitle with its message panel, client panel panMain) and the
// services every window built on it gets: the caption with the program date,
// the action log with the start, end and error lines, the shared memory
// block, the server list and the "WM_SETAP" requests of other programs.

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base_services.h"
#include "framework/shared_memory.h"

#include <QFrame>
class QLabel;

namespace kva::framework::ui {
class CommandBar;
class SetApChannel;
}  // namespace kva::framework::ui

namespace kva::ui {

/// The application title (P7 when given, else the program's name): the title
/// of the program's own message boxes. Kept apart from Qt's display name, which
/// Qt would append to every window caption.
QString applicationTitle();
void setApplicationTitle(const QString& title);

struct BaseWindowOptions {
    /// The command line as given (program first), without the options the
    /// program itself takes out (such as --quit-after-first-paint).
    std::vector<std::string> arguments;
    /// The program file (its date goes into the caption).
    std::filesystem::path programFile;
    /// Listen for "WM_SETAP" requests (tests of the window switch it off).
    bool listenSetAp = true;
    /// The recovery file of keyed work (the program's is in the per-user
    /// state folder); empty: no recovery file is written or offered.
    std::filesystem::path recoveryFile;
};

class BaseWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BaseWindow(BaseWindowOptions options, QWidget* parent = nullptr);
    ~BaseWindow() override;

    const StartParameters& parameters() const { return params_; }
    /// Where the closing steps at the end of the session write what they could not do.
    const ActionLog& actionLog() const { return *log_; }
    bool readOnly() const { return params_.readOnly(); }
    const std::vector<Big5String>& servers() const { return servers_; }
    const std::filesystem::path& recoveryFile() const { return recoveryFile_; }
    framework::ui::CommandBar* commandBar() const { return nav_; }
    QWidget* clientPanel() const { return panMain_; }
    /// The socket "WM_SETAP" requests reach this window on; empty when not listening.
    QString setApSocket() const;

    /// Puts a text into the message panel at once, only when it differs.
    void showMessage(const QString& text);
    QString message() const;

    /// The error report for an error no command handled: written to the log
    /// when the program has six or more parameters, then shown.
    void reportError(const char* senderClass, const QString& senderName, const char* errorClass,
                     const std::string& message);

    /// Acts on a "WM_SETAP" request: 0 closes (through the close question),
    /// 1 minimises, 2 and 3 restore, 4 lays the window out again.
    void handleSetAp(long value);

protected:
    /// Shows an error box (the window's prompts decide how).
    virtual void showError(const std::string& message) = 0;

private:
    StartParameters params_;
    std::filesystem::path recoveryFile_;
    std::unique_ptr<ActionLog> log_;
    framework::SharedMemoryBlock sharedMemory_;
    std::vector<Big5String> servers_;
    framework::ui::CommandBar* nav_ = nullptr;
    QFrame* panTitle_ = nullptr;
    QLabel* panMsg_ = nullptr;
    QFrame* panMain_ = nullptr;
    framework::ui::SetApChannel* setAp_ = nullptr;
};

}  // namespace kva::ui
