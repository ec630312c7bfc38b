#include "app/ui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <typeinfo>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include "app/field_colours.h"
#include "app/recovery_file.h"
#include "app/ui/about_box.h"
#include "casefile/case_commands.h"
#include "common/clock.h"
#include "common/ui/big5_qt.h"
#include "framework/ui/command_bar.h"
#include "framework/ui/fonts.h"
#include "framework/ui/input_method.h"
#include "framework/ui/page_control.h"
#include "framework/ui/painted_icons.h"
#include "framework/ui/qt_paths.h"
#include "framework/ui/user_settings.h"
#include "model/applicant_memory.h"
#include "model/case_kind.h"
#include "model/entry_rules.h"
#include "model/main_screen.h"
#include "model/unsaved_changes.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "print/ui/print_command.h"
#include "products/ui/product_grid_view.h"
#include "products/ui/product_windows.h"
#include "xml/em103.h"

namespace kva::ui {

namespace fw = framework::ui;
using C = Control;

namespace {

QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

// typeid on the reference gives the type that was thrown, not std::exception, because that class
// has virtual functions. With GCC or Clang the name comes mangled: St13runtime_error, for example,
// becomes std::runtime_error. If demangling fails, or on another compiler, the raw name is
// returned.
std::string errorClassName(const std::exception& e) {
    const char* raw = typeid(e).name();
#if defined(__GNUG__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        std::string name = demangled;
        // __cxa_demangle allocates its result with malloc, so it goes back through free, and only
        // after the text has been copied into name.
        std::free(demangled);
        return name;
    }
#endif
    return raw;
}

// The load command's open dialog answered with a file named beforehand (the
// command line, a drop, the recent files); every other question goes on to the user.
class GivenFile : public UserPrompts {
public:
    // Holds the inner prompts by reference, so they must outlive this object. The file is owned
    // here, and each open dialog asked for during one load gets the same answer.
    GivenFile(UserPrompts& inner, std::filesystem::path file) : inner_(inner), file_(std::move(file)) {}

    void error(const std::string& m) override { inner_.error(m); }
    void notice(const std::string& m) override { inner_.notice(m); }
    void information(const std::string& t, const std::string& m) override { inner_.information(t, m); }
    Answer askYesNoCancel(const std::string& m) override { return inner_.askYesNoCancel(m); }
    bool askYesNo(const std::string& m) override { return inner_.askYesNo(m); }
    std::optional<std::filesystem::path> chooseOpenFile(const FileDialogRequest&) override { return file_; }
    std::optional<std::filesystem::path> chooseSaveFile(const FileDialogRequest& r) override {
        return inner_.chooseSaveFile(r);
    }

private:
    UserPrompts& inner_;
    std::filesystem::path file_;
};

// The load command's prompts with a look at the file chosen before it is read:
// `mayLoad` may still turn the choice down (the load is then cancelled).
class CheckedChoice : public UserPrompts {
public:
    CheckedChoice(UserPrompts& inner, std::function<bool(const std::filesystem::path&)> mayLoad)
        : inner_(inner), mayLoad_(std::move(mayLoad)) {}

    void error(const std::string& m) override { inner_.error(m); }
    void notice(const std::string& m) override { inner_.notice(m); }
    void information(const std::string& t, const std::string& m) override { inner_.information(t, m); }
    Answer askYesNoCancel(const std::string& m) override { return inner_.askYesNoCancel(m); }
    bool askYesNo(const std::string& m) override { return inner_.askYesNo(m); }
    std::optional<std::filesystem::path> chooseOpenFile(const FileDialogRequest& r) override {
        std::optional<std::filesystem::path> file = inner_.chooseOpenFile(r);
        if (file && !mayLoad_(*file)) {
            return std::nullopt;
        }
        return file;
    }
    std::optional<std::filesystem::path> chooseSaveFile(const FileDialogRequest& r) override {
        return inner_.chooseSaveFile(r);
    }

private:
    UserPrompts& inner_;
    std::function<bool(const std::filesystem::path&)> mayLoad_;
};

// The prompts of the closing steps at a session end: no one is there to
// answer, so nothing is asked and no box opens. What would have been shown goes
// to the action log and to standard error; every question is declined.
class ClosingPrompts : public UserPrompts {
public:
    explicit ClosingPrompts(const ActionLog& log) : log_(log) {}

    void error(const std::string& m) override { report(m); }
    void notice(const std::string& m) override { report(m); }
    void information(const std::string&, const std::string& m) override { report(m); }
    Answer askYesNoCancel(const std::string& m) override {
        report(m);
        return Answer::Cancel;
    }
    bool askYesNo(const std::string& m) override {
        report(m);
        return false;
    }
    std::optional<std::filesystem::path> chooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }

private:
    void report(const std::string& m) {
        log_.write("結束時: " + m, SystemClock().now());
        std::fprintf(stderr, "kva: %s\n", m.c_str());
        std::fflush(stderr);
    }
    const ActionLog& log_;
};

using framework::ui::kRecentFileCount;
// Counted from the first change after a write, not from the last one, because scheduleRecovery
// leaves a running timer alone. With changes at 0, 1 and 2 seconds the file is written at 3
// seconds, so steady typing cannot put the write off for ever.
constexpr int kRecoveryDelayMs = 3000;

using framework::ui::userSettings;

QString pathText(const std::filesystem::path& p) {
    return framework::ui::pathToQString(p);
}

// The commands of the bar, left to right.
struct CommandSpec {
    // The object name of the button. buildCommandBar and buildRecentMenu look the buttons up by
    // these strings, so a name changed here must change there too.
    const char* name;
    const char* caption;
    int width;
    fw::Picture icon;
};
constexpr CommandSpec kCommands[] = {
    {"SpeedButton1", "清畫面 F2", 112, fw::Picture::Clear},
    {"SpeedButton2", "讀取磁碟片 F5", 129, fw::Picture::Open},
    {"SpeedButton3", "存入磁碟片 F4", 130, fw::Picture::Save},
    {"SpeedButton6", "列印 F3", 98, fw::Picture::Print},
    {"SpeedButton4", "說明 F1", 95, fw::Picture::Help},
    {"SpeedButton5", "結束 F12", 94, fw::Picture::Exit},
    {"SpeedButton48", "轉成文字檔", 129, fw::Picture::Export},
};

// The usage texts beside the six buttons, in the usage panel (usage 6 has
// none: its button sits in the usage 4 text). Texts 2 and 4 end with 「。」 on
// their second line, as wide as the panel lets them.
struct UsageText {
    const char* text;
    QRect place;
};
const UsageText kUsageTexts[] = {
    {"輸入非銷售之自用品", {45, 10, 156, 26}},
    {"輸入非銷售之商品樣品、展覽品／研發測試用物品。惟輸入之非銷售之商業樣品、展覽品，依商\n"
     "品免驗辦法第十六條規定，應於免驗商品本體明顯處標示式附加依商品檢驗法規定不得銷售字樣。",
     {45, 40, 706, 38}},
    {"輸入非銷售之玩具類商品，作為自用品、商業樣品、展覽品、研發測試用物品。", {44, 84, 629, 20}},
    {"輸入或國內產製之商品供加工、組裝(組裝於:               )後輸出或   原件復退運，依商\n"
     "品免驗辦法第十四條規定，應於核准日起六個月內復運出口，並檢具出口證明文件向檢驗機關核銷。",
     {44, 116, 707, 38}},
    {"輸入或國內產製應施檢驗商品之零組件，供加工，組裝用，其檢驗須以加工組裝後成品執行，且\n"
     "檢驗標準與其他成品之檢驗標準相同者，依商品免驗辦法第十五條規定，建立本批商品之產銷文\n"
     "件，證明文件及成品之檢驗合格證明等文件，或商品出口文件及證明文件，並保存三年以供查核。",
     {44, 161, 693, 49}},
};

// The product data button of each tab; the Extension tab's is made but
// never shown.
struct ProductButton {
    CaseKind tab;
    const char* name;
    QRect place;
    bool shown;
};
constexpr ProductButton kProductButtons[] = {
    {CaseKind::Exemption, "SpeedButton7", {600, 103, 137, 26}, true},
    {CaseKind::WriteOff, "Kv2SpeedButton", {440, 222, 137, 28}, true},
    {CaseKind::Extension, "Kv3SpeedButton", {433, 213, 137, 26}, false},
    {CaseKind::UseChange, "Kv4SpeedButton", {402, 232, 137, 26}, true},
};

constexpr bool productButtonsInTabOrder() {
    if (std::size(kProductButtons) != std::size(kAllKinds)) return false;
    for (std::size_t i = 0; i < std::size(kAllKinds); ++i) {
        if (kProductButtons[i].tab != kAllKinds[i]) return false;
    }
    return true;
}
static_assert(productButtonsInTabOrder(), "one product button a tab, in the order of the tabs");

const ProductButton& productButtonOf(CaseKind tab) {
    return kProductButtons[static_cast<std::size_t>(tab)];
}

// No layout manages these labels, so adjustSize gives each one the size of its text in the font
// its parent has at that moment. The page's font must therefore be set first. nameAfterLabels
// later relies on these rectangles to match labels with inputs.
QLabel* label(QWidget* parent, const char* text, int x, int y) {
    auto* l = new QLabel(utf8(text), parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

}  // namespace

MainWindow::MainWindow(MainScreen& screen, BaseWindowOptions options, QWidget* parent)
    : BaseWindow(std::move(options), parent), screen_(screen) {
    setObjectName(QStringLiteral("FORM_KVA"));
    resize(797, 611);
    fw::setBackground(this, framework::kButtonFace);
    buildCommandBar();

    // The form keeps its design size: centred in a larger window, scrolled
    // in a smaller one (a small or scaled screen).
    auto* scroll = new QScrollArea(clientPanel());
    scroll->setObjectName(QStringLiteral("FormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->viewport()->setAutoFillBackground(false);
    auto* form = new QWidget(scroll);
    form->setObjectName(QStringLiteral("FormArea"));
    form->setFixedSize(8 + 777 + 8, 8 + 489 + 8);
    scroll->setWidget(form);
    form->setAutoFillBackground(false);
    auto* panelLayout = new QVBoxLayout(clientPanel());
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(scroll);
    pages_ = new fw::PageControl(form);
    pages_->setObjectName(QStringLiteral("HpageControl1"));
    pages_->setGeometry(8, 8, 777, 489);
    // The shown tab's controls now; the other tabs' right after the first paint.
    for (CaseKind kind : kAllKinds) {
        auto* page = new QWidget(pages_);
        page->setObjectName(QString::fromLatin1(KindKey(kind)));
        if (kind == CaseKind::Exemption) {
            page->setFont(fw::designFont(fw::kPMingLiU, 16));
            buildExemptionTab(page);
        }
        pages_->addTab(page, utf8(tabCaption(kind)));
    }
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index > 0) {
            finishStartup();
        }
        if (!syncing_ && index >= 0) {
            screen_.showTab(kAllKinds[index]);
        }
    });

    for (int i = 0; i < kControlCount; ++i) {
        connectControl(static_cast<Control>(i));
    }
    screen_.setChangeListener([this](Control c) {
        if (c == Control::Count) {
            showShownTab();
        } else {
            refresh(c);
        }
        scheduleRecovery();
    });
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, &MainWindow::updateRecovery);
    setAcceptDrops(true);

    // The secondary windows follow the screen once they exist.
    screen_.setWindowListener([this](ProductWindowId id) {
        if (ProductDialog* d = id == ProductWindowId::FormDetail ? formDetail_ : newDetail_) {
            d->refresh();
        }
    });

    // The hot keys: F2, F5, F4, F3, F1, F12 and no others.
    const struct {
        const char* action;
        Qt::Key key;
        void (MainWindow::*command)();
    } hotKeys[] = {
        {"Action1", Qt::Key_F2, &MainWindow::SpeedButton1Click},
        {"Action2", Qt::Key_F5, &MainWindow::SpeedButton2Click},
        {"Action3", Qt::Key_F4, &MainWindow::SpeedButton3Click},
        {"Action4", Qt::Key_F3, &MainWindow::SpeedButton6Click},
        {"Action5", Qt::Key_F1, &MainWindow::SpeedButton4Click},
        {"Action6", Qt::Key_F12, &MainWindow::SpeedButton5Click},
    };
    for (const auto& h : hotKeys) {
        auto* shortcut = new QShortcut(QKeySequence(h.key), this);
        shortcut->setObjectName(QString::fromLatin1(h.action));
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, command = h.command] {
            if (hotKeysActive()) {
                (this->*command)();
            }
        });
    }

    // Keys for what the tab order does not visit: Alt+P the shown tab's
    // product window, Alt+R the reason memo of the extension tab.
    auto* products = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_P), this);
    products->setObjectName(QStringLiteral("ProductsShortcut"));
    connect(products, &QShortcut::activated, this, [this] {
        const CaseKind kind = screen_.currentKind();
        if (hotKeysActive() && kind != CaseKind::Extension) {
            openProducts(kind);
        }
    });
    auto* reason = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    reason->setObjectName(QStringLiteral("ReasonShortcut"));
    connect(reason, &QShortcut::activated, this, [this] {
        if (hotKeysActive() && screen_.currentKind() == CaseKind::Extension) {
            finishStartup();
            widget(C::Kv3Memo1)->setFocus(Qt::ShortcutFocusReason);
        }
    });

    refreshAll();
    showShownTab();
    unsaved_ = std::make_unique<UnsavedChanges>(screen_);
    // This window's own recovery file, held while the window lives.
    recoverySlot_ = std::make_unique<RecoverySlot>();
    if (!recoveryFile().empty() && !recoverySlot_->claim(recoveryFile(), &recoveryProblem_)) {
        recoveryProblem_ = "無法使用復原檔: " + recoveryProblem_;
    }
}

std::filesystem::path MainWindow::ownRecoveryFile() const {
    return recoverySlot_ ? recoverySlot_->file() : std::filesystem::path();
}

MainWindow::~MainWindow() {
    if (promptsBefore_) {
        screen_.setPrompts(*promptsBefore_);  // the closing prompts go with the window
    }
    screen_.setChangeListener({});
    screen_.setWindowListener({});
}

// Second half of the startup, run once by whichever comes first: the end of the first paint, a
// switch to a later tab, or a command that needs the windows made here. finished_ is set before
// the work, so a call that comes back in while the tabs are being built returns at once.
void MainWindow::finishStartup() {
    if (finished_) {
        return;
    }
    finished_ = true;
    for (CaseKind kind : {CaseKind::WriteOff, CaseKind::Extension, CaseKind::UseChange}) {
        QWidget* page = pages_->widget(static_cast<int>(kind));
        buildNoticeTab(page, kind);
        // The page may be showing already (a tab chosen before this ran).
        for (QWidget* child : page->findChildren<QWidget*>()) {
            // A widget added to a page that is already visible stays hidden until it is shown. The
            // attribute is set on widgets that were shown or hidden by an explicit call, so the
            // ones buildNoticeTab hid on purpose, such as the Kv3SpeedButton, are left hidden.
            if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                child->show();
            }
        }
    }
    for (int i = 0; i < kControlCount; ++i) {
        const Control c = static_cast<Control>(i);
        // The Exemption controls were connected by the constructor. Connecting them again would
        // run each of their handlers twice for one edit.
        if (controlInfo(c).tab != CaseKind::Exemption) {
            connectControl(c);
            refresh(c);
        }
    }
    about_ = new AboutBox(this);
    // Owned by this window through Qt's parent link. openProducts uses formDetail_ for the
    // Exemption tab and newDetail_ for the others.
    newDetail_ = new ProductDialog(screen_, ProductWindowId::NewDetail, this);
    formDetail_ = new ProductDialog(screen_, ProductWindowId::FormDetail, this);
    for (ProductDialog* d : {formDetail_, newDetail_}) {
        connect(d, &ProductDialog::refused, this,
                [this, d](const QString& detail) { refused(d, Refusal::NotBig5, detail); });
        // A dialog need not have all three grids; view() gives null for one it lacks. Changes in
        // the rows are picked up at the models, and layoutChanged is among the signals because a
        // new row order arrives that way without any data change.
        for (GridKind g : {GridKind::ExemptionProducts, GridKind::WriteOffProducts, GridKind::UseChangeProducts}) {
            if (ProductGridView* v = d->view(g)) {
                QAbstractItemModel* m = v->model();
                connect(m, &QAbstractItemModel::dataChanged, this, &MainWindow::scheduleRecovery);
                connect(m, &QAbstractItemModel::rowsInserted, this, &MainWindow::scheduleRecovery);
                connect(m, &QAbstractItemModel::rowsRemoved, this, &MainWindow::scheduleRecovery);
                connect(m, &QAbstractItemModel::modelReset, this, &MainWindow::scheduleRecovery);
                connect(m, &QAbstractItemModel::layoutChanged, this, &MainWindow::scheduleRecovery);
            }
        }
    }
}

// The order is deliberate: the window is on the screen before any question is asked, the recovered
// tabs come back before the file named at the start is opened, and that load then meets them as
// unsaved work. ready is emitted last, when nothing of the startup is left to do.
void MainWindow::afterStartup() {
    emit painted();
    finishStartup();
    offerRecovery();
    if (!startFile_.empty()) {
        // Taking the path out leaves startFile_ empty, so the file is opened once even if this
        // method runs again.
        const std::filesystem::path file = std::exchange(startFile_, {});
        openFile(file);
    }
    emit ready();
}

void MainWindow::offerRecovery() {
    if (recoveryOffered_ || ownRecoveryFile().empty()) {
        if (!recoveryOffered_ && !recoveryProblem_.empty()) {
            showMessage(QString::fromStdString(recoveryProblem_));
        }
        recoveryOffered_ = true;
        return;
    }
    recoveryOffered_ = true;
    // Only a file no running window holds: this window's own slot's, or one a
    // window that is gone left in another slot (locked while it is offered).
    const std::optional<std::filesystem::path> leftOver = recoverySlot_->takeLeftOver();
    if (!leftOver) {
        recoveryWritable_ = true;
        return;
    }
    const std::filesystem::path source = *leftOver;
    struct ReleaseLeftOver {
        RecoverySlot& slot;
        ~ReleaseLeftOver() { slot.releaseLeftOver(); }
    } release{*recoverySlot_};
    // A file that cannot be used is moved aside and the user told; the run
    // goes on with an empty screen. Nothing of it may end the program.
    auto setAside = [this, &source](const std::string& problem) {
        std::string error;
        if (const std::optional<std::filesystem::path> kept = setAsideRecovery(source, SystemClock().now(), &error)) {
            screen_.prompts().error(setAsideMessage(problem, *kept));
            return true;
        }
        // Left where it is, it must not be written over: no recovery this run.
        screen_.prompts().error(problem + "\n" + error + "\n本次執行不寫入復原檔。");
        return false;
    };
    RecoveryFound found;
    try {
        found = readRecoveryFile(source);
    } catch (const std::exception& e) {
        found.state = RecoveryFound::State::Unreadable;
        found.problem = e.what();
    }
    if (found.state == RecoveryFound::State::Unreadable) {
        recoveryWritable_ = setAside(found.problem) || source != ownRecoveryFile();
        return;
    }
    if (found.state == RecoveryFound::State::None || found.recovery.tabs.empty()) {
        recoveryWritable_ = true;
        if (found.state != RecoveryFound::State::None) {
            std::error_code ec;
            std::filesystem::remove(source, ec);  // holds no tab: nothing to lose
        }
        return;
    }
    const Recovery& recovery = found.recovery;
    const bool restore = screen_.prompts().askYesNo(kRecoveryQuestion);
    if (endingSession_) {
        // The session ended while the question was open: the file stays for the next start.
        return;
    }
    recoveryWritable_ = true;
    if (!restore) {
        std::error_code ec;
        std::filesystem::remove(source, ec);
        return;
    }
    bool whole = false;
    runCommand("FORM_KVA", [this, &recovery, &whole] {
        // Put back, not saved: the tabs stay unsaved changes until the user saves them.
        whole = restoreRecovery(screen_, recovery);
    });
    // A tab that could not be put back stays in the file set aside.
    const bool setAsideWhole = !whole && setAside("復原檔中有分頁的內容無法讀取");
    if (!whole && !setAsideWhole && source == ownRecoveryFile()) {
        recoveryWritable_ = false;
        return;
    }
    updateRecovery();
    if (whole && source != ownRecoveryFile() && std::filesystem::exists(ownRecoveryFile())) {
        // What was put back is in this window's own file now.
        std::error_code ec;
        std::filesystem::remove(source, ec);
    }
}

void MainWindow::scheduleRecovery() {
    if (!ownRecoveryFile().empty() && !closing_ && !recoveryTimer_->isActive()) {
        recoveryTimer_->start();
    }
}

void MainWindow::updateRecovery() {
    recoveryTimer_->stop();
    if (ownRecoveryFile().empty() || !recoveryWritable_) {
        return;  // never over a file not yet offered, nor over one that could not be set aside
    }
    std::vector<CaseKind> dirty;
    for (CaseKind k : kAllKinds) {
        if (unsaved_->isDirty(k)) {
            dirty.push_back(k);
        }
    }
    std::string error;
    if (!storeRecovery(ownRecoveryFile(), captureRecovery(screen_, dirty), &error)) {
        if (endingSession_) {
            screen_.prompts().error("無法寫入復原檔：" + error);  // the log and standard error
            return;
        }
        showMessage(QString::fromUtf8("無法寫入復原檔：%1").arg(QString::fromStdString(error)));
    }
}

QStringList MainWindow::recentFiles() {
    return framework::ui::recentFileList(userSettings());
}

// Puts the file at the head of the recent list. The absolute path is stored because the next start
// may have another working directory; if it cannot be worked out, the path is kept as given.
void MainWindow::rememberFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    const QString path = pathText(ec ? file : absolute);
    QStringList list = recentFiles();
    // Removing before prepending moves a known file to the front instead of listing it twice: A,
    // B, C becomes C, A, B when C is used again. In a full list of 8, a new file pushes out the
    // one used longest ago.
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kRecentFileCount) {
        list.removeLast();
    }
    QSettings settings = userSettings();
    settings.setValue(QStringLiteral("recentFiles"), list);
    settings.setValue(QStringLiteral("lastFolder"), pathText((ec ? file : absolute).parent_path()));
}

void MainWindow::buildRecentMenu() {
    auto* load = commandBar()->findChild<QToolButton*>(QStringLiteral("SpeedButton2"));
    auto* menu = new QMenu(load);
    menu->setObjectName(QStringLiteral("RecentFiles"));
    menu->setFont(fw::designFont(fw::kPMingLiU, 16));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const QStringList files = recentFiles();
        if (files.isEmpty()) {
            menu->addAction(QString::fromUtf8("（沒有最近使用的檔案）"))->setEnabled(false);
        }
        int n = 0;
        for (const QString& f : files) {
            ++n;
            // Shown with the system's separators (C:\Cases\a.KVA on Windows).
            QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(n).arg(QDir::toNativeSeparators(f)));
            connect(a, &QAction::triggered, this, [this, f] { openFile(framework::ui::pathFromQString(f)); });
        }
    });
    // A click loads through the dialog; holding the button down shows the recent files.
    load->setMenu(menu);
    load->setPopupMode(QToolButton::DelayedPopup);
    load->setToolTip(QString::fromUtf8("讀取磁碟片 F5（按住不放：最近使用的檔案）"));
    // The style's arrow for a held menu would be drawn over the "5" of the caption, in a
    // button as wide as the design's: the tooltip tells of the menu instead.
    load->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
}

void MainWindow::buildCommandBar() {
    fw::CommandBar* bar = commandBar();
    for (const CommandSpec& spec : kCommands) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(spec.name));
        b->setText(utf8(spec.caption));
        b->setIcon(fw::paintedIcon(spec.icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);  // a speed button: the field keeps the focus
        b->setFont(fw::designFont(fw::kMingLiU, 16));
        b->setFixedSize(spec.width, 25);
        bar->addItem(b);
    }
    // The names must match those in kCommands exactly. A misspelt one makes findChild return null,
    // and the connection is not made.
    auto button = [bar](const char* name) { return bar->findChild<QToolButton*>(QString::fromLatin1(name)); };
    connect(button("SpeedButton1"), &QToolButton::clicked, this, &MainWindow::SpeedButton1Click);
    connect(button("SpeedButton2"), &QToolButton::clicked, this, &MainWindow::SpeedButton2Click);
    connect(button("SpeedButton3"), &QToolButton::clicked, this, &MainWindow::SpeedButton3Click);
    connect(button("SpeedButton6"), &QToolButton::clicked, this, &MainWindow::SpeedButton6Click);
    connect(button("SpeedButton4"), &QToolButton::clicked, this, &MainWindow::SpeedButton4Click);
    connect(button("SpeedButton5"), &QToolButton::clicked, this, &MainWindow::SpeedButton5Click);
    QToolButton* exportButton = button("SpeedButton48");
    connect(exportButton, &QToolButton::clicked, this, &MainWindow::SpeedButton48Click);
    exportButton->hide();
    buildRecentMenu();
}

QWidget* MainWindow::makeControl(Control c, QWidget* parent, QRect place) {
    const ControlInfo& info = controlInfo(c);
    const QString name = QString::fromLatin1(info.name);
    QWidget* w = nullptr;
    switch (info.type) {
        case ControlType::Edit: {
            auto* e = new FieldEdit(parent);
            e->big5Validator()->setUpperCase(info.upperCase);
            // The IDs and the notice number's parts hold letters and digits
            // only: full-width ones as keyed become half-width.
            e->big5Validator()->setHalfWidth(info.field == Field::ApplicantId || info.field == Field::NoticePart2 ||
                                             info.field == Field::NoticePart1a || info.field == Field::NoticePart1b ||
                                             info.field == Field::NoticePart5);
            if (info.readOnly) {
                e->setReadOnly(true);
                e->setFocusPolicy(Qt::NoFocus);
            }
            w = e;
            break;
        }
        case ControlType::MaskEdit: w = new DeclarationEdit(parent); break;
        case ControlType::Memo: w = new ReasonMemo(parent); break;
        case ControlType::CheckBox: w = new QCheckBox(parent); break;
        case ControlType::RadioButton: {
            auto* r = new QRadioButton(parent);
            r->setAutoExclusive(false);  // the screen keeps the six usages exclusive
            w = r;
            break;
        }
        case ControlType::RadioGroup: {
            auto* box = new QGroupBox(parent);
            auto* group = new QButtonGroup(box);
            for (int item = 0; item < 2; ++item) {
                auto* r = new QRadioButton(box);
                r->setObjectName(name + QStringLiteral("Item%1").arg(item));
                group->addButton(r, item);
                groupItems_[static_cast<std::size_t>(c)][static_cast<std::size_t>(item)] = r;
            }
            w = box;
            break;
        }
    }
    w->setObjectName(name);
    w->setGeometry(place);
    const bool keyed =
        info.type == ControlType::Edit || info.type == ControlType::MaskEdit || info.type == ControlType::Memo;
    if (keyed && c != C::Edit7 && c != C::Edit9) {
        fw::setImeName(w, QString::fromUtf8("新注音"));
    }
    widgets_[static_cast<std::size_t>(c)] = w;
    return w;
}

// Widens a one-line box until `sample` fits it at the font it shows; what
// stands right of it on the same line moves right by as much.
static void widenToFit(QLineEdit* box, const QString& sample) {
    // Adds up what the box needs: text, frame on both sides, margins and cursor. A sample 180
    // pixels wide with a frame of 2 needs 180 + 4 + 4 + 2 = 190. A box that is already wide enough
    // is not touched and never shrinks.
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    // The line edit keeps 2 pixels either side of its text, and the cursor needs one more.
    const int needed = box->fontMetrics().horizontalAdvance(sample) + 2 * frame + 4 + 2;
    const int growth = needed - box->width();
    if (growth <= 0) {
        return;
    }
    const QRect before = box->geometry();
    const QRect after(before.topLeft(), QSize(needed, before.height()));
    // Only siblings that the wider box would reach are moved, to just past its new right edge.
    // With MaskEdit1 at 424 and 168 wide, the old right edge is 591; at 190 wide the new one is
    // 613, so the button at 600 on that line moves to 617. At 170 wide the edge is 593 and the
    // button stays. The siblings must therefore exist before this is called.
    for (QWidget* other : box->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect g = other->geometry();
        if (other != box && g.left() > before.right() && g.intersects(after)) {
            other->move(after.right() + 4, g.top());
        }
    }
    box->resize(after.size());
}

// Names each input of a tab after the label left of it on its line, so a
// screen reader announces it; the label's accelerator-free buddy is the input.
static void nameAfterLabels(QWidget* page) {
    const QList<QLabel*> labels = page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // An input that already has a name keeps it, so names given by hand must be set before
        // this runs. Check boxes and radio buttons are passed over, as they carry their own text.
        // Only direct children of the page are seen; inputs inside a frame need a name by hand.
        if (qobject_cast<QLabel*>(w) || !w->accessibleName().isEmpty() ||
            !(qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QGroupBox*>(w))) {
            continue;
        }
        const QRect g = w->geometry();
        // The nearest label on the line to the left; else the one just above.
        QLabel* best = nullptr;
        for (QLabel* l : labels) {
            const QRect lg = l->geometry();
            // On the same line means that the two rectangles overlap vertically by any amount;
            // among such labels the one furthest right wins, as it stands closest to the input.
            const bool left = lg.left() < g.left() && lg.top() < g.bottom() && lg.bottom() > g.top();
            if (left && (!best || lg.left() > best->geometry().left())) {
                best = l;
            }
        }
        for (QLabel* l : labels) {
            const QRect lg = l->geometry();
            // For an input with its label on top, such as the reason memo at (104, 273) with its
            // label at (99, 248). If that label is 20 pixels high, its bottom is 267 and the gap
            // 6, well under the limit of 30. The declaration label at 216, of the same height, is
            // 38 away and is not taken.
            const bool above = lg.bottom() <= g.top() + 4 && g.top() - lg.bottom() < 30 && lg.left() <= g.left() + 8;
            if (!best && above) {
                best = l;
            }
        }
        if (best) {
            w->setAccessibleName(best->text().trimmed());
            best->setBuddy(w);
        }
    }
}

// The widest ten-character ID: one letter and nine digits.
static QString widestId(const QFontMetrics& metrics) {
    // Measured rather than assumed, since letters and digits may differ in width in the font in
    // use. Where W is the widest letter and all digits are equal, the result is W000000000.
    QChar letter = QLatin1Char('A');
    QChar digit = QLatin1Char('0');
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(letter)) {
            letter = QLatin1Char(c);
        }
    }
    for (char c = '0'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(digit)) {
            digit = QLatin1Char(c);
        }
    }
    return QString(letter) + QString(9, digit);
}

// The radio items of a group: the system style with a narrower gap between
// the button and its caption.
class NarrowRadioStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing) {
            return 2;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Radio group items in two columns.
static void placeItems(QGroupBox* box, const std::array<QAbstractButton*, 2>& items, const char* item0,
                       const char* item1) {
    // Two columns; a narrow gap between button and caption lets four Chinese
    // characters of the panel font fit a column.
    static QStyle* narrow = new NarrowRadioStyle(QApplication::style()->name());
    // setStyle does not take ownership, so one style object is shared by the items of all groups
    // and kept for the life of the program. It is made from the name of the application's style,
    // because a proxy style given the style object itself would take ownership of it.
    items[0]->setStyle(narrow);
    items[1]->setStyle(narrow);
    // For a box 193 by 43, half is 96: item 0 covers 3 to 95 and item 1 covers 97 to 190. With an
    // item height of 20, y is 23 / 2 + 3 = 14, three pixels below the middle.
    const int half = box->width() / 2;
    const int height = std::max(20, box->fontMetrics().height() + 2);
    const int y = (box->height() - height) / 2 + 3;
    items[0]->setText(QString::fromUtf8(item0));
    items[1]->setText(QString::fromUtf8(item1));
    items[0]->setGeometry(3, y, half - 3, height);
    items[1]->setGeometry(half + 1, y, half - 2, height);
}

// Makes the tab's controls from their rows, in table order: each in its box
// (on the tab, or in the usage panel), after the caption before it.
void MainWindow::placeControls(QWidget* page, CaseKind kind, QWidget* usagePanel) {
    for (const ControlInfo& info : controlsOn(kind)) {
        if (info.caption) label(page, info.caption, info.captionAt.x, info.captionAt.y);
        QWidget* parent = info.inUsagePanel ? usagePanel : page;
        QWidget* w = makeControl(info.control, parent, {info.box.x, info.box.y, info.box.width, info.box.height});
        if (info.type == ControlType::RadioGroup) {
            placeItems(static_cast<QGroupBox*>(w), groupItems_[static_cast<std::size_t>(info.control)], info.texts[0],
                       info.texts[1]);
        } else if (info.type == ControlType::CheckBox) {
            static_cast<QCheckBox*>(w)->setText(utf8(info.texts[0]));
        }
        if (info.hidden) w->hide();
    }
}

// Tab visits the tab's stops in their turns; a radio group is both its items.
void MainWindow::setTabOrderOf(CaseKind kind) {
    std::vector<QWidget*> order;
    for (const Control c : tabOrder(kind)) {
        if (controlInfo(c).type == ControlType::RadioGroup) {
            const auto& items = groupItems_[static_cast<std::size_t>(c)];
            order.insert(order.end(), items.begin(), items.end());
        } else {
            order.push_back(widget(c));
        }
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

QToolButton* MainWindow::makeProductButton(QWidget* page, CaseKind kind) {
    const ProductButton& spec = productButtonOf(kind);
    auto* b = new QToolButton(page);
    b->setObjectName(QString::fromLatin1(spec.name));
    b->setText(QString::fromUtf8("產品資料"));
    b->setIcon(fw::paintedIcon(fw::Picture::Products));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(spec.place);
    b->setToolTip(QString::fromUtf8("產品資料 (Alt+P)"));
    b->setAccessibleName(QString::fromUtf8("產品資料"));
    if (!spec.shown) b->hide();
    connect(b, &QToolButton::clicked, this, [this, kind] { openProducts(kind); });
    return b;
}

// The usage panel of the Exemption tab: its frame and the usage texts; the
// usage buttons and the assembled product box are placed into it with the
// other controls.
static QWidget* makeUsagePanel(QWidget* page) {
    label(page, "用途", 6, 185);
    auto* usage = new QFrame(page);
    usage->setObjectName(QStringLiteral("Panel1"));
    usage->setGeometry(8, 208, 753, 225);
    usage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    fw::setBackground(usage, framework::kInfoBackground);
    int u = 0;
    for (const UsageText& usageText : kUsageTexts) {
        auto* text = new QLabel(utf8(usageText.text), usage);
        text->setObjectName(QStringLiteral("UsageText%1").arg(++u));
        text->setGeometry(usageText.place);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setFont(fw::designFont(fw::kMingLiU, 16));
        fw::setTextColour(text, framework::kGrey);
    }
    return usage;
}

void MainWindow::buildExemptionTab(QWidget* page) {
    placeControls(page, CaseKind::Exemption, makeUsagePanel(page));
    for (int u = 1; u <= static_cast<int>(std::size(kUsageTexts)); ++u) {
        const auto* text = page->findChild<QLabel*>(QStringLiteral("UsageText%1").arg(u));
        widget(usageButton(u))->setAccessibleName(QString::fromUtf8("用途%1：").arg(u) + text->text().simplified());
    }
    widget(C::Edit5)->setAccessibleName(QString::fromUtf8("組裝於"));
    widget(C::RadioButton6)->setAccessibleName(QString::fromUtf8("原件復退運"));
    makeProductButton(page, CaseKind::Exemption);
    setTabOrderOf(CaseKind::Exemption);
    widenToFit(static_cast<QLineEdit*>(widget(C::MaskEdit1)), QStringLiteral("__-__-___-____-_____"));
    widget(C::RadioGroup1)->setAccessibleName(QString::fromUtf8("統一編號或身分證號"));
    widget(C::Edit4)->setAccessibleName(QString::fromUtf8("統一編號或身分證號"));
    widget(C::Edit6)->setAccessibleName(QString::fromUtf8("其他檢附文件"));
    nameAfterLabels(page);
}

void MainWindow::buildNoticeTab(QWidget* page, CaseKind kind) {
    placeControls(page, kind, nullptr);
    makeProductButton(page, kind);
    if (kind == CaseKind::Extension) {
        QWidget* memo = widget(C::Kv3Memo1);
        memo->setFocusPolicy(Qt::ClickFocus);  // no tab stop: Tab types a tab character in it
        memo->setToolTip(QString::fromUtf8("展延原因 (Alt+R 進入，Ctrl+Tab 離開)"));
    }
    setTabOrderOf(kind);
    auto field = [&](Field f) { return *fieldControl(kind, f); };
    // The panel font of these tabs is larger than the boxes were drawn for.
    widenToFit(static_cast<QLineEdit*>(widget(field(Field::ImportDeclarationNo))),
               QStringLiteral("__-__-___-____-_____"));
    auto* id = static_cast<QLineEdit*>(widget(field(Field::ApplicantId)));
    widenToFit(id, widestId(id->fontMetrics()));
    widget(field(Field::IdKind))->setAccessibleName(QString::fromUtf8("統一編號或身分證號"));
    id->setAccessibleName(QString::fromUtf8("統一編號或身分證號"));
    const NoticeControls n = noticeControls(kind);
    const Control parts[] = {n.fixedCI, n.part2, n.part1a, n.fixed01, n.part1b, n.part5};
    for (int i = 0; i < 6; ++i) {
        widget(parts[i])->setAccessibleName(QString::fromUtf8("同意免驗通知單 第%1段").arg(i + 1));
    }
    nameAfterLabels(page);
}

// Carries the user's actions on one control to the screen. It must be called once for each built
// widget, because a second connection would repeat each handler. The syncing_ test in the handlers
// keeps values written by refresh from being reported as edits.
void MainWindow::connectControl(Control c) {
    QWidget* w = widget(c);
    if (!w) {
        return;
    }
    // closing_ is tested when the delayed call runs, not when the focus leaves, since the window
    // may have closed in between. With this as the timer's context, Qt drops the call if the
    // window is gone.
    auto exit = [this, c] {
        // The exit handler runs once the focus has settled where the user sent it.
        QTimer::singleShot(0, this, [this, c] {
            if (!closing_) {
                screen_.leaveFocus(c);
            }
        });
    };
    switch (controlInfo(c).type) {
        case ControlType::Edit: {
            auto* e = static_cast<FieldEdit*>(w);
            connect(e, &QLineEdit::textEdited, this, [this, c](const QString& text) {
                if (!syncing_) {
                    screen_.setText(c, encodeForModel(text));
                }
            });
            connect(e, &FieldEdit::focusLeft, this, exit);
            connect(e, &FieldEdit::refused, this, [this, e](Refusal why, const QString& d) { refused(e, why, d); });
            break;
        }
        case ControlType::MaskEdit: {
            auto* e = static_cast<DeclarationEdit*>(w);
            connect(e, &QLineEdit::textEdited, this, [this, c, e] {
                if (!syncing_) {
                    screen_.setText(c, declarationValue(e->positions()));
                }
            });
            connect(e, &DeclarationEdit::focusLeft, this, exit);
            connect(e, &DeclarationEdit::refused, this,
                    [this, e](Refusal why, const QString& d) { refused(e, why, d); });
            break;
        }
        case ControlType::Memo: {
            auto* m = static_cast<ReasonMemo*>(w);
            connect(m, &ReasonMemo::userEdited, this, [this, c, m] {
                if (!syncing_) {
                    screen_.setText(c, encodeForModel(m->caseText()));
                }
            });
            connect(m, &ReasonMemo::focusLeft, this, exit);
            connect(m, &ReasonMemo::refused, this, [this, m](Refusal why, const QString& d) { refused(m, why, d); });
            break;
        }
        case ControlType::CheckBox:
            connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this, c](bool checked) {
                if (!syncing_) {
                    // The screen decides what the click leads to. The refresh puts the box back to
                    // the screen's state if that differs from what the click has already shown.
                    screen_.setChecked(c, checked);
                    refresh(c);
                }
            });
            break;
        case ControlType::RadioButton:
            // A click chooses the usage; clicking the chosen one again changes nothing.
            connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, c] {
                if (!syncing_) {
                    // With auto-exclusion off, Qt clears a checked radio button when it is clicked
                    // again. Setting it to true in the screen and refreshing puts the mark back.
                    screen_.setChecked(c, true);
                    refresh(c);
                }
            });
            break;
        case ControlType::RadioGroup:
            for (int item = 0; item < 2; ++item) {
                QAbstractButton* b = groupItems_[static_cast<std::size_t>(c)][static_cast<std::size_t>(item)];
                connect(b, &QAbstractButton::toggled, this, [this, c, item](bool on) {
                    // toggled comes from both buttons when the choice changes, once off and once
                    // on; only the one going on is reported, so the screen gets a single call.
                    // Unlike clicked it is also emitted when refresh sets the button, hence the
                    // syncing_ test.
                    if (on && !syncing_) {
                        screen_.setItemIndex(c, item);
                    }
                });
            }
            break;
    }
}

// Copies one control's state from the screen to its widget: the content by type, then whether it
// is enabled, and the colour for the keyed types. A control whose tab is not built yet is skipped
// and gets its state in finishStartup.
void MainWindow::refresh(Control c) {
    QWidget* w = widget(c);
    if (!w) {
        return;
    }
    // Restores the earlier value on leaving, not simply false, so a refresh that runs inside
    // another update does not end the outer one's protection.
    const QScopedValueRollback<bool> syncing(syncing_, true);
    const ControlState& s = screen_.state(c);
    switch (controlInfo(c).type) {
        case ControlType::Edit: {
            auto* e = static_cast<FieldEdit*>(w);
            e->big5Validator()->setMaxBytes(s.maxLength);
            const QString text = big5::toQString(s.text);
            // The text is written only when it differs. While the user types, the screen's answer
            // usually equals what the box shows, and rewriting it would disturb the cursor.
            if (e->text() != text) {
                e->showText(text);
            }
            break;
        }
        case ControlType::MaskEdit: {
            auto* e = static_cast<DeclarationEdit*>(w);
            const std::array<std::string, 16> positions = declarationPositions(s.text);
            if (e->positions() != positions) {
                e->showPositions(positions);
            }
            break;
        }
        case ControlType::Memo: {
            auto* m = static_cast<ReasonMemo*>(w);
            m->setMaxBytes(s.maxLength);
            const QString text = big5::toQString(s.text);
            if (m->caseText() != text) {
                m->showCaseText(text);
            }
            break;
        }
        case ControlType::CheckBox:
        case ControlType::RadioButton: static_cast<QAbstractButton*>(w)->setChecked(s.checked); break;
        case ControlType::RadioGroup: {
            const auto& items = groupItems_[static_cast<std::size_t>(c)];
            // An index other than 0 or 1 leaves both buttons as they are.
            if (s.itemIndex >= 0 && s.itemIndex < 2) {
                items[static_cast<std::size_t>(s.itemIndex)]->setChecked(true);
            }
            break;
        }
    }
    w->setEnabled(s.enabled);
    const ControlType type = controlInfo(c).type;
    if (type == ControlType::Edit || type == ControlType::MaskEdit || type == ControlType::Memo) {
        fw::setBaseColour(w, fieldColour(s.colour));
    }
}

void MainWindow::refreshAll() {
    for (int i = 0; i < kControlCount; ++i) {
        refresh(static_cast<Control>(i));
    }
}

// Follows the screen to its current tab. A later tab is built first, so that an empty page does
// not appear, and syncing_ keeps the page change from being sent back to the screen as a choice of
// the user.
void MainWindow::showShownTab() {
    if (screen_.currentKind() != CaseKind::Exemption) {
        finishStartup();
    }
    const QScopedValueRollback<bool> syncing(syncing_, true);
    const int index = static_cast<int>(screen_.currentKind());
    if (pages_->currentIndex() != index) {
        pages_->setCurrentIndex(index);
    }
}

// Tells the user why input was refused or cut. A character outside Big5 gets an error box; the
// other reasons get a beep and a tip under the field, which do not interrupt the typing. detail is
// the character in the first case and the byte limit in the two length cases.
void MainWindow::refused(QWidget* where, Refusal why, const QString& detail) {
    switch (why) {
        case Refusal::NotBig5:
            lastRefusal_ =
                QString::fromUtf8("輸入的字元 %1 不在 Big5 字集內，無法存入案件檔，已拒絕輸入。").arg(detail);
            // Told once the key or the input method's commit is over.
            QTimer::singleShot(0, this,
                               [this, message = lastRefusal_.toStdString()] { screen_.prompts().error(message); });
            return;
        case Refusal::TooLong:
            lastRefusal_ =
                QString::fromUtf8("此欄位最多 %1 個位元組（一個中文字佔 2 個位元組），超過的輸入已拒絕。").arg(detail);
            break;
        case Refusal::NotLetterOrDigit: lastRefusal_ = QString::fromUtf8("進口報單號碼只能輸入英文字母或數字。"); break;
        case Refusal::Cut:
            lastRefusal_ =
                QString::fromUtf8("此欄位最多 %1 個位元組（一個中文字佔 2 個位元組），貼上的文字超過的部分已截去。")
                    .arg(detail);
            break;
        case Refusal::None: return;
    }
    QApplication::beep();
    QToolTip::showText(where->mapToGlobal(QPoint(0, where->height())), lastRefusal_, where);
}

// Shortcuts and drags are ignored while a modal window is open, so that a command cannot change
// the case underneath a question being asked about it, and also once the window is closing.
bool MainWindow::hotKeysActive() const {
    return QApplication::activeModalWidget() == nullptr && !closing_;
}

// The common frame of the commands: an exception derived from std::exception ends here and becomes
// an error report carrying the sender's name, instead of passing through Qt's event loop. Anything
// else that is thrown goes on to the caller. The command runs before this returns, so lambdas may
// capture locals by reference.
template <typename F>
void MainWindow::runCommand(const char* sender, F&& command) {
    try {
        command();
    } catch (const std::exception& e) {
        reportError("TSpeedButton", QString::fromLatin1(sender), errorClassName(e).c_str(), e.what());
    }
}

void MainWindow::SpeedButton1Click() {
    runCommand("SpeedButton1", [this] { clearShownCase(); });
}

void MainWindow::SpeedButton2Click() {
    runCommand("SpeedButton2", [this] { loadCase(); });
}

// Runs the ordinary load command with its open dialog already answered. A file name that tells its
// kind switches to that tab before the load. A name recognised as EM103 leaves the tab as it is.
void MainWindow::openFile(const std::filesystem::path& file) {
    runCommand("SpeedButton2", [this, &file] {
        if (!isEm103FileName(platform::pathToUtf8(file))) {
            if (const std::optional<CaseKind> kind = kindFromFileName(platform::pathToUtf8(file.filename()))) {
                screen_.showTab(*kind);
            }
        }
        UserPrompts& prompts = screen_.prompts();
        // given lives only in this block while the screen keeps using it, so the user's prompts
        // must be put back on both ways out. On an exception this happens before the rethrow, so
        // runCommand's report already goes through the user's own prompts.
        GivenFile given(prompts, file);
        screen_.setPrompts(given);
        try {
            loadCase();
        } catch (...) {
            screen_.setPrompts(prompts);
            throw;
        }
        screen_.setPrompts(prompts);
    });
}

void MainWindow::SpeedButton3Click() {
    runCommand("SpeedButton3", [this] { saveShownCase(); });
}

void MainWindow::SpeedButton6Click() {
    runCommand("SpeedButton6", [this] { printShownCase(); });
}

void MainWindow::SpeedButton4Click() {
    runCommand("SpeedButton4", [this] { showHelp(); });
}

void MainWindow::SpeedButton5Click() {
    runCommand("SpeedButton5", [this] { close(); });
}

void MainWindow::SpeedButton48Click() {
    runCommand("SpeedButton48", [this] { exportEm103(); });
}

bool MainWindow::mayReplaceWriteOffLines() {
    if (!unsaved_->linesDirty(CaseKind::WriteOff)) {
        return true;
    }
    return screen_.prompts().askYesNo(std::string(tabCaption(CaseKind::WriteOff)) + "的產品資料尚未儲存,確定要清除？");
}

void MainWindow::clearShownCase() {
    // The Extension tab shows the write-off grid: clearing it clears the write-off lines.
    const bool extension = screen_.currentKind() == CaseKind::Extension;
    if (extension && !mayReplaceWriteOffLines()) {
        return;
    }
    unsaved_->replaceShown([this] { ClearScreen(screen_, screen_.currentKind()); });
    if (extension) {
        unsaved_->markLinesClean(CaseKind::WriteOff);
    }
    updateRecovery();
}

void MainWindow::loadCase() {
    // On the Extension tab the load replaces the write-off lines it shows, even
    // when the dialog is cancelled (a cancelled load clears the tab): asked first.
    if (screen_.currentKind() == CaseKind::Extension && !mayReplaceWriteOffLines()) {
        return;
    }
    // From another tab an EM103 document of an Extension case does the same,
    // which only the chosen document tells.
    UserPrompts& prompts = screen_.prompts();
    CheckedChoice checked(
        prompts, [this, asked = screen_.currentKind() == CaseKind::Extension](const std::filesystem::path& file) {
            if (asked) {
                return true;
            }
            CaseKind target = screen_.currentKind();
            if (isEm103FileName(platform::pathToUtf8(file))) {
                std::string bytes;
                if (!platform::readWholeFile(file, bytes)) {
                    return true;  // the load says why it cannot read it
                }
                target = Em103CaseKind(Big5String(std::move(bytes))).value_or(target);
            }
            return target != CaseKind::Extension || mayReplaceWriteOffLines();
        });
    screen_.setPrompts(checked);
    const std::vector<ProductGrid::Row> linesBefore = snapshotTab(screen_, CaseKind::WriteOff).rows;
    LoadOutcome outcome = LoadOutcome::Cancelled;
    try {
        unsaved_->replaceShown([this, &outcome] { outcome = LoadCase(screen_); });
    } catch (...) {
        screen_.setPrompts(prompts);
        throw;
    }
    screen_.setPrompts(prompts);
    // The Extension tab replaced the write-off lines (from its file, or cleared
    // them): what the grid holds now is nothing to lose.
    if (snapshotTab(screen_, CaseKind::WriteOff).rows != linesBefore) {
        unsaved_->markLinesClean(CaseKind::WriteOff);
    }
    if (outcome == LoadOutcome::Loaded && !screen_.lastOpenedFile().empty()) {
        rememberFile(screen_.lastOpenedFile());
    }
    updateRecovery();
}

void MainWindow::saveShownCase() {
    const CaseKind kind = screen_.currentKind();
    const SaveOutcome outcome = RunSaveCommand(screen_);
    if (outcome.written()) {
        unsaved_->markClean(kind);
        rememberFile(outcome.path);
        showMessage(QString::fromUtf8("已存入 ") + framework::ui::pathToQString(outcome.path.filename()));
    }
    updateRecovery();
}

void MainWindow::printShownCase() {
    // Printing orders the write-off lines; that alone is no unsaved change.
    unsaved_->keepClean([this] { RunPrintCommand(screen_, this); });
}

void MainWindow::showHelp() {
    aboutBox()->exec();
}

void MainWindow::exportEm103() {
    RunExportCommand(screen_, SystemClock());
}

void MainWindow::openProducts(CaseKind tab) {
    runCommand(productButtonOf(tab).name, [this, tab] {
        finishStartup();
        if (tab == CaseKind::Exemption) {
            formDetail_->openFor(tab);
            return;
        }
        newDetail_->openFor(tab);
        if (tab == CaseKind::WriteOff) {
            newDetail_->logic().showGrid(GridKind::WriteOffProducts);
        } else if (tab == CaseKind::UseChange) {
            newDetail_->logic().showGrid(GridKind::UseChangeProducts);
        }
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every way out (the exit command, the close box, a "WM_SETAP" request)
    // comes here, and so through the one question about unsaved cases.
    if (!endingSession_ && unsaved_->anyDirty() && !screen_.prompts().askYesNo("資料尚未儲存,確定結束？")) {
        event->ignore();
        return;
    }
    closing_ = true;
    recoveryTimer_->stop();
    if (!ownRecoveryFile().empty() && !endingSession_ && recoveryWritable_) {
        // The user chose to end: nothing is kept for the next start.
        std::error_code ec;
        std::filesystem::remove(ownRecoveryFile(), ec);
    }
    // The Exemption applicant is stored at every close; a memory file that
    // cannot be used is reported by the store and never keeps the program open.
    try {
        SaveApplicant(screen_, CaseKind::Exemption);
    } catch (const std::exception&) {
    }
    event->accept();
}

void MainWindow::endSession() {
    if (endingSession_) {
        return;
    }
    endingSession_ = true;
    // From now on nothing opens a box: the session is ending.
    closingPrompts_ = std::make_unique<ClosingPrompts>(actionLog());
    promptsBefore_ = &screen_.prompts();
    screen_.setPrompts(*closingPrompts_);
    // No question can be asked now: what is unsaved goes to the recovery file
    // (unless the file of the last run is still being offered: it stays as it is).
    updateRecovery();
    closing_ = true;
    try {
        SaveApplicant(screen_, CaseKind::Exemption);
    } catch (const std::exception&) {
    }
    emit sessionEnded();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Exactly one local file is accepted, since a drop loads one case into the window. Several
    // files, or a link from the web, are left unaccepted.
    if (urls.size() == 1 && urls.front().isLocalFile() && hotKeysActive()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        event->acceptProposedAction();
        // The path is copied out now because the drop's data belongs to the event and is not there
        // any more when the delayed call runs.
        const std::filesystem::path file = framework::ui::pathFromQString(urls.front().toLocalFile());
        // Loaded once the drop is over, so the source program is not kept waiting.
        QTimer::singleShot(0, this, [this, file] { openFile(file); });
    }
}

bool MainWindow::event(QEvent* event) {
    // The first paint event marks the point where the window becomes visible. afterStartup is
    // queued, not called, so this paint finishes before the slower work begins; painted_ keeps
    // later paints from queuing it again.
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &MainWindow::afterStartup);
    }
    return BaseWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    BaseWindow::showEvent(event);
    // Only the first show sets the focus; when the window is shown again later, the field the user
    // was in keeps it.
    if (!shown_) {
        // The first control of the tab order has the focus at start.
        shown_ = true;
        const auto& items = groupItems_[static_cast<std::size_t>(C::RadioGroup1)];
        // The clamp makes an index of -1, with nothing chosen, give item 0, so the array is never
        // read outside its two entries.
        items[static_cast<std::size_t>(std::clamp(screen_.itemIndex(C::RadioGroup1), 0, 1))]->setFocus(
            Qt::OtherFocusReason);
    }
}

// Supplies the box for BaseWindow's error report. It goes through the screen's current prompts,
// the same ones the commands use.
void MainWindow::showError(const std::string& message) {
    screen_.prompts().error(message);
}

}  // namespace kva::ui
