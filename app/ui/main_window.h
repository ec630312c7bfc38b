#pragma once
// FORM_KVA, the main window: the command bar with the seven commands, the
// tab control HpageControl1 with one tab per kind of case, and the product
// and help windows it opens. The window is a view of the MainScreen: every
// control carries its name as object name, shows the screen's state and hands
// what the user does to the screen, whose setters run the entry rules.

#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ui/base_window.h"
#include "framework/ui/field_widgets.h"
#include "model/controls.h"

class QAbstractButton;
class QTimer;
class QShortcut;
class QToolButton;

namespace kva {
class MainScreen;
class RecoverySlot;
class UnsavedChanges;
class UserPrompts;
}  // namespace kva

namespace kva::framework::ui {
class PageControl;
}

namespace kva::ui {

class AboutBox;
class ProductDialog;

class MainWindow : public BaseWindow {
    Q_OBJECT
public:
    MainWindow(MainScreen& screen, BaseWindowOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainScreen& screen() { return screen_; }
    /// The widget of a header control (for a radio group, its group box).
    QWidget* widget(Control c) const { return widgets_[static_cast<std::size_t>(c)]; }
    framework::ui::PageControl* pages() const { return pages_; }
    ProductDialog* formDetail() { return finishStartup(), formDetail_; }
    ProductDialog* newDetail() { return finishStartup(), newDetail_; }
    AboutBox* aboutBox() { return finishStartup(), about_; }

    /// Builds what the first paint does not need: the other three tabs' controls
    /// and the help and product windows. Runs right after the first paint, or
    /// earlier when something needs them; once.
    void finishStartup();
    /// A file to load once the window is up (`kva FILE`), as the load command would.
    void openAtStart(const std::filesystem::path& file) { startFile_ = file; }
    /// Loads a case file or EM103 document as the load command does, on the tab
    /// its extension names (an EM103 document picks its own).
    void openFile(const std::filesystem::path& file);
    /// The recovery file now: the tabs with unsaved changes, or removed when none has any.
    void updateRecovery();
    /// This window's own recovery file (each running window has one); empty when none.
    std::filesystem::path ownRecoveryFile() const;
    /// At start: offers a recovery file left by a run that did not close, and
    /// puts it back when the user agrees. Runs once, after the first paint.
    void offerRecovery();
    /// The last files loaded or saved, newest first (at most eight).
    static QStringList recentFiles();

public slots:
    /// The session ends (log-out, SIGTERM, SIGHUP): the closing steps without a
    /// question, the keyed work kept in the recovery file, then the program ends.
    void endSession();

signals:
    /// Start-up is over: every window built, the recovery file offered, the
    /// file given at start loaded.
    /// The first paint is over; the rest of start-up follows.
    void painted();
    void ready();
    /// The closing steps of an ending session are done; the program ends now.
    void sessionEnded();

public:
    const UnsavedChanges& unsavedChanges() const { return *unsaved_; }
    /// The last refusal of an input the user was told about.
    const QString& lastRefusal() const { return lastRefusal_; }

    // The commands of the bar and their hot keys.
    void SpeedButton1Click();   ///< clear screen, F2
    void SpeedButton2Click();   ///< load, F5
    void SpeedButton3Click();   ///< save, F4
    void SpeedButton6Click();   ///< print, F3
    void SpeedButton4Click();   ///< help, F1
    void SpeedButton5Click();   ///< exit, F12
    void SpeedButton48Click();  ///< EM103 export (hidden, no hot key)
    /// The "產品資料" buttons: the tab's product window, modally.
    void openProducts(CaseKind tab);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void showError(const std::string& message) override;

private:
    // What the commands do.
    void clearShownCase();
    /// Before the Extension tab replaces the write-off lines it shows: asks
    /// when they hold unsaved changes; false when the user keeps them.
    bool mayReplaceWriteOffLines();
    void loadCase();
    void saveShownCase();
    void printShownCase();
    void showHelp();
    void exportEm103();

    void buildCommandBar();
    void buildExemptionTab(QWidget* page);
    void buildNoticeTab(QWidget* page, CaseKind kind);
    void placeControls(QWidget* page, CaseKind kind, QWidget* usagePanel);
    void setTabOrderOf(CaseKind kind);
    QToolButton* makeProductButton(QWidget* page, CaseKind kind);
    QWidget* makeControl(Control c, QWidget* parent, QRect place);
    void connectControl(Control c);
    void refresh(Control c);
    void refreshAll();
    void showShownTab();
    void refused(QWidget* where, Refusal why, const QString& detail);
    bool hotKeysActive() const;
    /// Runs a command; an error no command handled goes to the error report.
    template <typename F>
    void runCommand(const char* sender, F&& command);
    void afterStartup();
    void scheduleRecovery();
    void rememberFile(const std::filesystem::path& file);
    void buildRecentMenu();

    MainScreen& screen_;
    std::array<QWidget*, kControlCount> widgets_{};
    std::array<std::array<QAbstractButton*, 2>, kControlCount> groupItems_{};
    framework::ui::PageControl* pages_ = nullptr;
    ProductDialog* formDetail_ = nullptr;
    ProductDialog* newDetail_ = nullptr;
    AboutBox* about_ = nullptr;
    std::unique_ptr<UnsavedChanges> unsaved_;
    std::unique_ptr<UserPrompts> closingPrompts_;  ///< the screen's prompts once the session ends
    UserPrompts* promptsBefore_ = nullptr;
    std::unique_ptr<RecoverySlot> recoverySlot_;
    std::string recoveryProblem_;  ///< why this window has no recovery file
    QString lastRefusal_;
    bool syncing_ = false;
    bool closing_ = false;
    bool shown_ = false;
    bool painted_ = false;
    bool finished_ = false;
    bool endingSession_ = false;
    bool recoveryOffered_ = false;
    bool recoveryWritable_ = false;  ///< the file was offered (or set aside): it may be written
    std::filesystem::path startFile_;
    QTimer* recoveryTimer_ = nullptr;
};

}  // namespace kva::ui
