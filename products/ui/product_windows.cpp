/*
 * Builds the modal dialog in which product lines are keyed and keeps it in step with the
 * ProductWindow logic that does the work. The window id decides whether it holds one grid view or
 * two; of two, refresh() shows the one the logic names. Buttons, list commands and closing follow
 * one path: write the open cell editor into the grid, call the logic, then, if the window stays
 * open, give the focus back to the grid. openFor() lets the logic choose the grid before anything
 * is shown, because refresh() and shownView() both read that choice.
 */
#include "products/ui/product_windows.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/fonts.h"
#include "framework/ui/painted_icons.h"
#include "model/main_screen.h"
#include "platform/path_text.h"
#include "products/ui/product_grid_view.h"

namespace kva::ui {

namespace fw = framework::ui;

namespace {

struct ButtonSpec {
    ProductButton button;
    const char* caption;
    int left, width;
    fw::Picture icon;
};

// Pixel places along the top of the content. Each button starts one pixel before its left
// neighbour ends (18 + 68 = 86, the next starts at 85), so a changed width shifts the ones after
// it. Every ProductButton needs a row here: refresh() walks all kProductButtonCount entries of
// buttons_, and one left out would stay a null pointer.
constexpr ButtonSpec kButtons[] = {
    {ProductButton::First, "首筆", 18, 68, fw::Picture::First},
    {ProductButton::Prior, "上筆", 85, 80, fw::Picture::Prior},
    {ProductButton::Next, "下筆", 164, 80, fw::Picture::Next},
    {ProductButton::Last, "末筆", 243, 80, fw::Picture::Last},
    {ProductButton::Add, "新增", 322, 80, fw::Picture::Add},
    {ProductButton::Copy, "複製", 401, 72, fw::Picture::Copy},
    {ProductButton::Delete, "刪除", 472, 73, fw::Picture::Delete},
    {ProductButton::DeleteAll, "刪除全部", 544, 81, fw::Picture::DeleteAll},
    {ProductButton::Return, "回主畫面", 624, 80, fw::Picture::Return},
};

// The layout of an export declaration number, under the write-off grid.
QString exportDeclarationHint() {
    // Rich text markup: the parts of the number come out blue and the separators red, together
    // reading AA/99/999/9999/99999.
    const QString blue = QStringLiteral("<span style=\"color:#0000ff\">%1</span>");
    const QString red = QStringLiteral("<span style=\"color:#ff0000\">/</span>");
    return QString::fromUtf8("出口報單格式為:") + blue.arg(QStringLiteral("AA")) + red +
           blue.arg(QStringLiteral("99")) + red + blue.arg(QStringLiteral("999")) + red +
           blue.arg(QStringLiteral("9999")) + red + blue.arg(QStringLiteral("99999")) +
           QString::fromUtf8("(請依照此格式輸入，分隔符號及空白也必須輸入)");
}

}  // namespace

ProductDialog::ProductDialog(MainScreen& screen, ProductWindowId id, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint),
      screen_(screen),
      logic_(screen, id) {
    const bool form = id == ProductWindowId::FormDetail;
    setObjectName(form ? QStringLiteral("Form_detail") : QStringLiteral("New_detail"));
    setWindowTitle(QString::fromUtf8("免驗案件產品資料"));
    setModal(true);
    setFont(fw::designFont(fw::kMingLiU, 16));
    // The design's place and size to begin with; the window can be resized
    // and maximised, and its grid grows with it. Below the least size that
    // holds the button bar the contents scroll (as on a screen too small for
    // the design, see showEvent).
    design_ = form ? QRect(14, 160, 723, 390) : QRect(4, 177, 1014, 389);
    resize(design_.size());
    move(design_.topLeft());
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ProductScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area stretches the content with the window but never below the content's minimum
    // size; from there on it shows scroll bars.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("ProductContent"));
    content->setMinimumSize(form ? 723 : 760, 220);
    // The scroll area resizes the content, so the dialog watches the content's own resize events
    // instead of overriding resizeEvent().
    content->installEventFilter(this);
    content_ = content;
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll);
    QWidget* const area = content;

    for (const ButtonSpec& spec : kButtons) {
        auto* b = new QToolButton(area);
        b->setObjectName(QString::fromLatin1(productButtonName(spec.button)));
        b->setText(QString::fromUtf8(spec.caption));
        b->setIcon(fw::paintedIcon(spec.icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(fw::designFont(fw::kMingLiU, 13));  // picture and caption fit the button's width
        b->setIconSize(QSize(14, 14));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);  // a speed button: the grid keeps the focus
        b->setGeometry(spec.left, 0, spec.width, 26);
        connect(b, &QToolButton::clicked, this, [this, which = spec.button] { press(which); });
        // Indexed by the enum value, not by the position in kButtons; button() and refresh() look
        // it up the same way.
        buttons_[static_cast<std::size_t>(spec.button)] = b;
    }

    // The places passed in below are only a start: layoutContent() sets them again when the
    // content gets its resize event, which Qt holds back for a hidden widget until it is about to
    // be shown.
    auto makeGrid = [&](GridKind kind, const char* name, QRect place) {
        auto* v = new ProductGridView(logic_, screen_.grid(kind), area);
        v->setObjectName(QString::fromLatin1(name));
        v->setGeometry(place);
        connect(v, &ProductGridView::refused, this, &ProductDialog::refused);
        connect(v, &ProductGridView::importRequested, this, &ProductDialog::importList);
        connect(v, &ProductGridView::exportRequested, this, &ProductDialog::exportList);
        return v;
    };
    if (form) {
        grid1_ = makeGrid(GridKind::ExemptionProducts, "AdvStringGrid1", QRect(24, 63, 665, 282));
    } else {
        grid1_ = makeGrid(GridKind::WriteOffProducts, "AdvStringGrid1", QRect(24, 47, 665, 242));
        hint_ = new QLabel(exportDeclarationHint(), area);
        hint_->setObjectName(QStringLiteral("ExportDeclarationHint"));
        hint_->setTextFormat(Qt::RichText);
        hint_->setGeometry(24, 295, 960, 24);
        grid2_ = makeGrid(GridKind::UseChangeProducts, "AdvStringGrid2", QRect(25, 48, 680, 273));
        grid2_->raise();  // it covers the hint when shown
    }
    status_ = new QLabel(area);
    status_->setObjectName(QStringLiteral("StatusLine"));
    status_->setFont(fw::designFont(fw::kMingLiU, 13));
    refresh();
}

// At the design size this gives back the design's own grid heights. Form_detail at 723 x 390: 723
// - 24 - 34 = 665 wide, 390 - 63 - 45 = 282 high.
void ProductDialog::layoutContent() {
    // The grids keep the design's margins as the window grows; the write-off
    // grid's hint stays under it, the status line at the foot.
    const QSize area = content_->size();
    // Takes margins, not a size. The floors of 100 and 60 keep a width or height from going
    // negative in a very small area.
    const auto place = [&](QWidget* w, int left, int top, int right, int bottom) {
        w->setGeometry(left, top, std::max(area.width() - left - right, 100),
                       std::max(area.height() - top - bottom, 60));
    };
    // Only New_detail has a second grid, so a null grid2_ means the Form_detail layout.
    if (!grid2_) {
        place(grid1_, 24, 63, 34, 45);
    } else {
        place(grid1_, 24, 47, 24, 100);
        place(grid2_, 25, 48, 24, 68);
        // Must follow the placing of grid1_, whose new bottom edge it reads. At a content height
        // of 389 the grid ends at 288 and the hint starts at 295.
        hint_->setGeometry(24, grid1_->geometry().bottom() + 7, std::max(area.width() - 48, 100), 24);
    }
    status_->setGeometry(24, area.height() - 22, std::max(area.width() - 48, 100), 20);
}

bool ProductDialog::eventFilter(QObject* object, QEvent* event) {
    if (object == content_ && event->type() == QEvent::Resize) {
        layoutContent();
    }
    // The event is passed on, not swallowed, so the content still handles its own resize.
    return QDialog::eventFilter(object, event);
}

ProductGridView* ProductDialog::view(GridKind kind) const {
    if (grid1_ && grid1_->gridKind() == kind) {
        return grid1_;
    }
    if (grid2_ && grid2_->gridKind() == kind) {
        return grid2_;
    }
    return nullptr;
}

ProductGridView* ProductDialog::shownView() const {
    return view(logic_.shownGrid());
}

void ProductDialog::refresh() {
    if (status_) {
        status_->setText(QString::fromStdString(logic_.status()));
    }
    const ProductWindowState& state = logic_.state();
    for (int i = 0; i < kProductButtonCount; ++i) {
        buttons_[static_cast<std::size_t>(i)]->setEnabled(state.isEnabled(static_cast<ProductButton>(i)));
    }
    // The two grids of New_detail overlap, so exactly one of them is visible at a time.
    if (grid2_) {
        const bool useChange = logic_.shownGrid() == GridKind::UseChangeProducts;
        grid2_->setVisible(useChange);
        grid1_->setVisible(!useChange);
    }
}

int ProductDialog::openFor(CaseKind tab) {
    // Must come before refresh(), which shows the button states and the grid that the logic holds
    // by then.
    logic_.aboutToShow(tab);
    refresh();
    return exec();
}

void ProductDialog::press(ProductButton b) {
    ProductGridView* v = shownView();
    // The buttons take no focus, so clicking one leaves a cell editor open. Its text has to be in
    // the grid before the logic works on the rows.
    v->commitEditor();
    switch (b) {
        case ProductButton::First: logic_.first(); break;
        case ProductButton::Prior: logic_.prior(); break;
        case ProductButton::Next: logic_.next(); break;
        case ProductButton::Last: logic_.last(); break;
        case ProductButton::Add: logic_.add(); break;
        case ProductButton::Copy: logic_.copy(); break;
        case ProductButton::Delete: logic_.deleteRow(); break;
        case ProductButton::DeleteAll: logic_.deleteAll(); break;
        case ProductButton::Return:
            if (logic_.returnToMain()) {
                reject();  // the closing steps: the check once more, then the sweep
                // No syncing here: reject() has either closed the window or already put the cursor
                // and focus back itself.
                return;
            }
            break;
    }
    // The logic moves the grid's cursor, not the view's, so the view is brought to it before it
    // gets the focus.
    v->syncFromGrid();
    v->focusCursor();
}

void ProductDialog::importList() {
    const QString name =
        QFileDialog::getOpenFileName(this, QString::fromUtf8("匯入產品資料"), listFolder_,
                                     QString::fromUtf8("CSV 檔 (*.csv *.CSV *.txt *.TXT);;所有檔案 (*)"));
    // An empty name means the user cancelled; an open cell editor is then left as it was,
    // uncommitted.
    if (name.isEmpty()) {
        return;
    }
    // Remembered before the file is read, so the folder is kept whatever comes of the import.
    // Export starts from it too.
    listFolder_ = QFileInfo(name).absolutePath();
    ProductGridView* v = shownView();
    v->commitEditor();
    logic_.importList(platform::pathFromUtf8(name.toStdString()));
    refresh();
    v->syncFromGrid();
    v->focusCursor();
}

void ProductDialog::exportList() {
    // Before any list file has been picked the suggestion lies in the home folder. After an import
    // from /data/a.csv it is /data/產品資料.csv.
    const QString folder = listFolder_.isEmpty() ? QDir::homePath() : listFolder_;
    const QString name = QFileDialog::getSaveFileName(this, QString::fromUtf8("匯出產品資料"),
                                                      QDir(folder).filePath(QString::fromUtf8("產品資料.csv")),
                                                      QString::fromUtf8("CSV 檔 (*.csv)"));
    if (name.isEmpty()) {
        return;
    }
    listFolder_ = QFileInfo(name).absolutePath();
    ProductGridView* v = shownView();
    // Committed before the export, so that the cell still being typed is written out as well.
    v->commitEditor();
    logic_.exportList(platform::pathFromUtf8(name.toStdString()));
    refresh();
    v->focusCursor();
}

void ProductDialog::reject() {
    // Return button, close box and Escape all close through here.
    ProductGridView* v = shownView();
    // The last typed text must be in the grid before close() decides whether the window may go.
    v->commitEditor();
    // On a refusal QDialog::reject() is not called, so the window stays visible and exec() keeps
    // running; the user is returned to the grid's cursor.
    if (!logic_.close()) {
        v->syncFromGrid();
        v->focusCursor();
        return;
    }
    QDialog::reject();
}

void ProductDialog::showEvent(QShowEvent* event) {
    // No larger than the screen, and on it.
    if (const QScreen* shown = screen()) {
        const QRect avail = shown->availableGeometry();
        // The first showing starts from the design size, later ones from the size the user left;
        // both are cut to the available screen.
        const QSize size = (firstShow_ ? design_.size() : this->size()).boundedTo(avail.size());
        if (!isMaximized()) {
            resize(size);
        }
        QPoint at = design_.topLeft() + avail.topLeft();
        // QRect::right() is left + width - 1, hence the + 1. On an 800 x 480 area at the origin,
        // New_detail is cut to 800 x 389 and moves from (4, 177) to (0, 91). The inner max keeps
        // the upper bound from falling below the lower one, which std::clamp requires.
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - size.height())));
        // Only the first showing places the window; afterwards it stays where the user moved it.
        if (firstShow_) {
            move(at);
        }
        firstShow_ = false;
    }
    QDialog::showEvent(event);
    // Sets which grid is visible before the focus is given, since a hidden grid could not take it.
    refresh();
    if (ProductGridView* v = shownView()) {
        v->syncFromGrid();
        v->setFocus();
    }
}

}  // namespace kva::ui
