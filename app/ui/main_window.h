#pragma once
// FORM_KVA, the main window: the command bar with the seven commands, the
// tab control HpageControl1 with one tab per kind of case, and the product
// and help windows it opens. The window is a view of the MainScreen: every
// control carries its name as object name, shows the screen's state and hands
// what the user does to the screen, whose setters run the entry rules.

#include <QString>
#include <array>
#include <memory>

#include "app/ui/base_window.h"
#include "framework/ui/field_widgets.h"
#include "model/controls.h"

class QAbstractButton;
class QShortcut;
class QToolButton;

namespace kva {
class MainScreen;
class UnsavedChanges;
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
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void showError(const std::string& message) override;

private:
    // What the commands do.
    void clearShownCase();
    void loadCase();
    void saveShownCase();
    void printShownCase();
    void showHelp();
    void exportEm103();

    void buildCommandBar();
    void buildExemptionTab(QWidget* page);
    void buildNoticeTab(QWidget* page, CaseKind kind);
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

    MainScreen& screen_;
    std::array<QWidget*, kControlCount> widgets_{};
    std::array<std::array<QAbstractButton*, 2>, kControlCount> groupItems_{};
    framework::ui::PageControl* pages_ = nullptr;
    ProductDialog* formDetail_ = nullptr;
    ProductDialog* newDetail_ = nullptr;
    AboutBox* about_ = nullptr;
    std::unique_ptr<UnsavedChanges> unsaved_;
    QString lastRefusal_;
    bool syncing_ = false;
    bool closing_ = false;
    bool shown_ = false;
    bool painted_ = false;
    bool finished_ = false;
};

}  // namespace kva::ui
