// The main window driven through its real widgets, found by object name:
// layout, input rules, entry rules and their messages, clear screen, save and
// load with the dialogs answered by the test, hot keys, closing, "WM_SETAP".
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/about_text.h"
#include "app/ui/about_box.h"
#include "app/ui/widget_prompts.h"
#include "framework/style_set.h"
#include "framework/ui/field_widgets.h"
#include "framework/ui/page_control.h"
#include "framework/ui/set_ap_channel.h"
#include "model/unsaved_changes.h"
#include "products/ui/product_grid_view.h"
#include "products/ui/product_windows.h"
#include "tests/support/files.h"
#include "tests/support/window_rig.h"

using namespace kva;
using namespace kva::test;

namespace {

// Types text as key presses with their characters, as a keyboard (or an input
// method sending single characters) does.
QString textOf(QWidget* w) {
    // The displayed text, not the plain one, so that a masked box gives its dashes and underscores
    // too and a change in any position is noticed.
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        return line->displayText();
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        return memo->toPlainText();
    }
    return {};
}

void typeText(QWidget* w, const QString& text) {
    // Events go straight to the widget, so it needs neither the focus nor a visible tab. Tests
    // that check what happens on leaving a box must set the focus themselves.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two UTF-16 units, as the emoji U+1F600 does.
        // Both go in one key press, because half a pair is no character; i then skips the second
        // unit.
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        // Key code 0 leaves just the text in the event, so no shortcut can match and the widget
        // has to go by the character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
        i += n - 1;
    }
}

QColor base(QWidget* w) {
    // The Base colour is the background an entry box paints behind its text.
    return w->palette().color(QPalette::Base);
}

// Each line gets a CR LF, the last one too, as the saved case file has it.
std::string lines(std::initializer_list<std::string> list) {
    std::string out;
    for (const std::string& l : list) {
        out += l + "\r\n";
    }
    return out;
}

// The buttons inside a radio group are named after the group and their position counted from 0, so
// the second choice of RadioGroup1 is "RadioGroup1Item1".
QAbstractButton* item(WindowRig& rig, const char* group, int index) {
    return rig.find<QAbstractButton>((std::string(group) + "Item" + std::to_string(index)).c_str());
}

}  // namespace

// Qt Test runs every private slot as a test, with init before and cleanup after it. A slot ending
// in _data fills a table, and its partner of the same name runs once for each row with a fresh
// window each time, so rows cannot influence each other.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowRig> rig;

private slots:
    void init() { rig = std::make_unique<WindowRig>(); }
    void cleanup() {
        // Closing a window with unsaved input asks a question. Assigning replaces whatever answers
        // the test left over, so a remaining No cannot get in the way.
        rig->prompts.answers.assign(8, Answer::Yes);  // let the window go
        rig.reset();
    }

    void everyControlCarriesItsName() {
        // Walks the Control values by number, so the enumeration must run from 0 to kControlCount
        // - 1 without gaps.
        for (int i = 0; i < kControlCount; ++i) {
            const ControlInfo& info = controlInfo(static_cast<Control>(i));
            QWidget* w = rig->find(info.name);
            QVERIFY2(w, info.name);
            // The window's own lookup and the search by object name must lead to the same widget;
            // otherwise the screen would fill one box while the user sees another.
            QCOMPARE(w, rig->window->widget(info.control));
        }
        for (const char* name : {"NAV", "panTitle", "panMsg", "panMain", "HpageControl1", "TabSheet1", "TabSheet4",
                                 "SpeedButton7", "Kv2SpeedButton", "Kv3SpeedButton", "Kv4SpeedButton", "Panel1"}) {
            QVERIFY2(rig->find(name), name);
        }
        QTabWidget* tabs = rig->find<QTabWidget>("HpageControl1");
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), u("免驗申請案"));
        QCOMPARE(tabs->tabText(3), u("用途變更案"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->geometry(), QRect(8, 8, 777, 489));
        QVERIFY(rig->window->windowTitle().startsWith(u("       作業人員： 程式日期版本：")));
        // The caption ends in the program date with its three-digit ROC year. Only the pattern is
        // checked, as the date itself depends on when the file was made.
        QVERIFY(rig->window->windowTitle().contains(QRegularExpression(QStringLiteral("\\d{3}/\\d{2}/\\d{2}$"))));
    }

    void placesOfControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<int>("fit");
        // A box drawn too narrow for its text at the panel font grows to the
        // right, and what would then overlap it moves right.
        enum { Exact, Wider, MovedRight };
        // Rows that give no fit get Exact, meaning that place and size must both match.
        const struct {
            const char* name;
            QRect place;
            int fit = Exact;
        } rows[] = {
            {"RadioGroup1", {1, -5, 193, 43}},
            {"Edit4", {208, 10, 89, 24}},
            {"Edit1", {392, 10, 337, 24}},
            {"Edit2", {88, 41, 641, 24}},
            {"Kv1Connect", {336, 67, 169, 24}},
            {"Edit7", {590, 69, 79, 24}},
            {"MaskEdit1", {424, 103, 168, 24}},
            {"CheckBox2", {183, 140, 218, 17}},
            {"Edit6", {152, 161, 579, 24}},
            {"Panel1", {8, 208, 753, 225}},
            {"RadioButton4", {24, 118, 17, 17}},
            {"Edit5", {365, 108, 121, 24}},
            {"RadioButton6", {560, 116, 17, 17}},
            {"SpeedButton7", {600, 103, 137, 26}},
            {"Kv2Edit7", {224, 28, 26, 27}},
            {"Kv2Edit12", {336, 28, 57, 27}},
            {"Edit8", {519, 29, 79, 24}},
            {"Kv2Edit4", {301, 70, 89, 24}, Wider},
            {"Kv2Addr", {224, 141, 537, 24}},
            {"Kv2Mask", {224, 226, 168, 24}, Wider},
            {"Kv2SpeedButton", {440, 222, 137, 28}},
            {"Kv3Edit9", {249, 20, 33, 27}},
            {"Edit9", {504, 21, 79, 24}},
            {"Kv3Memo1", {104, 273, 472, 128}},
            {"Kv3RadioGroup1", {91, 44, 193, 43}},
            {"Kv4Edit8", {294, 21, 27, 27}},
            {"Edit10", {540, 63, 79, 24}},
            {"CheckBox8", {464, 24, 97, 17}},
            {"Kv4tel", {223, 203, 169, 24}},
            {"Kv4SpeedButton", {402, 232, 137, 26}, MovedRight},
        };
        for (const auto& r : rows) {
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.place << r.fit;
        }
    }
    void placesOfControls() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(int, fit);
        QWidget* w = rig->window->findChild<QWidget*>(name);
        QVERIFY(w);
        const QRect g = w->geometry();
        // The names of the fits are local to the data function, so the plain numbers are used
        // here: 0 is Exact, 1 is Wider and the rest is MovedRight.
        switch (fit) {
            case 0: QCOMPARE(g, place); break;
            case 1:
                QCOMPARE(g.topLeft(), place.topLeft());
                QCOMPARE(g.height(), place.height());
                // How much a box grows depends on the installed fonts, so the test asks for wider
                // and not for a certain width; corner and height must not change.
                QVERIFY(g.width() > place.width());
                break;
            default:
                QCOMPARE(g.top(), place.top());
                QCOMPARE(g.size(), place.size());
                // A box pushed aside keeps its size and its height on the page; only its left edge
                // may move, and only to the right.
                QVERIFY(g.left() > place.left());
                break;
        }
    }

    void coloursAndFixedBoxes() {
        QCOMPARE(base(rig->find("Edit4")), QColor(0, 255, 255));
        QCOMPARE(base(rig->find("Kv3Edit12")), QColor(0, 255, 255));
        QCOMPARE(base(rig->find("Edit7")), QColor(255, 255, 255));
        QCOMPARE(base(rig->find("Kv2Edit7")), QColor(0xFF, 0xFF, 0xE1));
        auto* ci = rig->find<QLineEdit>("Kv4Edit7");
        QCOMPARE(ci->text(), u("CI"));
        QVERIFY(ci->isReadOnly());
        // The fixed parts of the notice number take no focus at all, so neither Tab nor a click
        // puts the cursor in them.
        QCOMPARE(ci->focusPolicy(), Qt::NoFocus);
        QCOMPARE(rig->find<QLineEdit>("Kv3Edit8")->text(), u("01"));
        // The box of usage 4 starts disabled, since no usage is chosen yet.
        QVERIFY(!rig->find("Edit5")->isEnabled());
        // isHidden asks for the widget's own flag. isVisible would be false for everything on a
        // tab that is not in front and would prove nothing here.
        QVERIFY(rig->find("Kv3SpeedButton")->isHidden());
        QVERIFY(rig->find("Kv2RadioGroup2")->isHidden());
        QVERIFY(rig->find("Kv2Edit3")->isHidden());
        // Click focus leaves the memo out of the Tab order. Alt+R is its way in from the keyboard.
        QCOMPARE(rig->find("Kv3Memo1")->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(rig->find("Edit1")->property("imeName").toString(), u("新注音"));
        // An empty input method name means that none is asked for; the name box above asks for one
        // because Chinese is keyed there.
        QVERIFY(rig->find("Edit7")->property("imeName").toString().isEmpty());
        QVERIFY(rig->find("Edit9")->property("imeName").toString().isEmpty());
    }

    // The load button holds the recent files' menu, and looks like a button without one:
    // no arrow drawn over its caption.
    void loadButtonDrawsNoArrowOverItsCaption() {
        auto* load = rig->find<QToolButton>("SpeedButton2");
        QVERIFY(load && load->menu());
        // The yardstick is a second button with the same parent, text, icon, style, font and size
        // but no menu. What still differs in the picture must come from the menu.
        QToolButton plain(load->parentWidget());
        plain.setText(load->text());
        plain.setIcon(load->icon());
        plain.setToolButtonStyle(load->toolButtonStyle());
        plain.setAutoRaise(load->autoRaise());
        plain.setFont(load->font());
        plain.setFixedSize(load->size());
        // The same drawing but for the shade of the background the style sheet gives.
        const QImage drawn = load->grab().toImage(), expected = plain.grab().toImage();
        QCOMPARE(drawn.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
                // Takes the largest difference of the three colour channels. A slightly different
                // grey, say 240 against 225, is 15 and passes, while a dark arrow on a light
                // ground goes far beyond 40.
                differing += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                       std::abs(a.blue() - b.blue())}) > 40;
            }
        }
        QCOMPARE(differing, 0);
    }

    void commandBar() {
        const struct {
            const char* name;
            const char* caption;
            int width;
        } buttons[] = {
            {"SpeedButton1", "清畫面 F2", 112},     {"SpeedButton2", "讀取磁碟片 F5", 129},
            {"SpeedButton3", "存入磁碟片 F4", 130}, {"SpeedButton6", "列印 F3", 98},
            {"SpeedButton4", "說明 F1", 95},        {"SpeedButton5", "結束 F12", 94},
            {"SpeedButton48", "轉成文字檔", 129},
        };
        // The buttons stand edge to edge, so each one's left edge is the sum of the widths before
        // it: 0, 112, 241, 371, 469, 564 and 658.
        int x = 0;
        for (const auto& b : buttons) {
            auto* w = rig->find<QToolButton>(b.name);
            QVERIFY2(w, b.name);
            QCOMPARE(w->text(), u(b.caption));
            QCOMPARE(w->size(), QSize(b.width, 25));
            QCOMPARE(w->pos(), QPoint(x, 0));
            x += b.width;
        }
        // Its place is reserved at the end of the row, but the button carries the hidden flag
        // itself.
        QVERIFY(rig->find("SpeedButton48")->isHidden());
        QVERIFY(!rig->find("SpeedButton48")->isVisible());

        // The bar's height follows the placement rule: 51 at the design width, 26 from 916 on.
        QWidget* nav = rig->find("NAV");
        rig->window->resize(789, 611);
        // Layout after a resize may come with later events, so the values are polled and not read
        // once.
        QTRY_COMPARE(nav->width(), 789);
        QTRY_COMPARE(nav->height(), 51);
        rig->window->resize(916, 611);
        QTRY_COMPARE(nav->width(), 916);
        QTRY_COMPARE(nav->height(), 26);
        rig->window->resize(600, 611);
        // The button would span 564 to 658, which does not fit in 600, so it wraps to the start of
        // the second row. The one before it ends at 564 and still fits.
        QTRY_COMPARE(rig->find("SpeedButton5")->pos(), QPoint(0, 25));
    }

    void hotKeysAreTheSixAndNoOthers() {
        QSet<QString> keys;
        QSet<QString> reach;
        // Sorts the shortcuts by their text: what begins with F counts as a function key,
        // everything else as a key that moves or opens something.
        for (QShortcut* s : rig->window->findChildren<QShortcut*>()) {
            (s->key().toString().startsWith(u("F")) ? keys : reach).insert(s->key().toString());
        }
        QCOMPARE(keys, (QSet<QString>{u("F1"), u("F2"), u("F3"), u("F4"), u("F5"), u("F12")}));
        // Besides them only the keys that reach what the tab order does not visit.
        QCOMPARE(reach, (QSet<QString>{u("Alt+P"), u("Alt+R")}));

        rig->screen.setText(Control::Edit1, b5("公司"));
        QWidget* edit = rig->find("Edit1");
        QVERIFY(focus(edit));
        // The box has the focus and holds text, so a stray shortcut would show itself as lost
        // text, a message or a file dialog.
        for (Qt::Key key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11}) {
            QTest::keyClick(edit, key);
        }
        // A hot key with an extra modifier is another key: Shift+F2 must not clear and Ctrl+F4
        // must not save.
        QTest::keyClick(edit, Qt::Key_F2, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(text(rig->screen, Control::Edit1), std::string("公司"));
        QVERIFY(rig->takeMessages().empty());
        QVERIFY(rig->prompts.dialogs.empty());

        // The plain key does clear. This also shows that the silence above was no accident of
        // focus: shortcuts do arrive from this box.
        QTest::keyClick(edit, Qt::Key_F2);
        QCOMPARE(text(rig->screen, Control::Edit1), std::string());
        // Both sides are checked, the screen's value above and the widget here, since a clear that
        // reached just one of them would leave them apart.
        QCOMPARE(rig->find<QLineEdit>("Edit1")->text(), QString());
    }

    // The product buttons and the reason memo have no tab stop: a key reaches each.
    void keysReachWhatTheTabOrderSkips_data() {
        // The Extension tab has no row, because its product button is hidden. Its memo is tested
        // in the second half of the slot, once per row.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("window");
        QTest::newRow("TabSheet1") << 0 << u("Form_detail");
        QTest::newRow("TabSheet2") << 1 << u("New_detail");
        QTest::newRow("TabSheet4") << 3 << u("New_detail");
    }
    void keysReachWhatTheTabOrderSkips() {
        QFETCH(int, tab);
        QFETCH(QString, window);
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(tab);
        // With no widget focused the key goes to the window itself, where the shortcut works as
        // well.
        QWidget* start = QApplication::focusWidget() ? QApplication::focusWidget() : rig->window.get();
        QString opened;
        // The product window is modal, so the key press below does not return until it is closed.
        // The timer is set first and fires inside the dialog's own event loop, where it notes the
        // name and closes the window. Set afterwards, it would not get its turn and the test would
        // wait forever.
        QTimer::singleShot(0, rig->window.get(), [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        QTest::keyClick(start, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(opened, window);

        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(2);
        auto* memo = rig->find<QPlainTextEdit>("Kv3Memo1");
        // The dialog has just taken the activation with it. Focus is given only within the active
        // window, so the main window is made active again.
        QApplication::setActiveWindow(rig->window.get());
        QVERIFY(focus(rig->find("Kv3Edit1")));
        QTest::keyClick(rig->find("Kv3Edit1"), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(memo->toPlainText(), u("\t"));  // Tab still types a tab in it
        // As Tab belongs to the memo's text, Ctrl+Tab has to be the way out; without it the
        // keyboard would be caught there.
        QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(!memo->hasFocus());
        // Where the focus lands is left open, but it must be on a widget of this window and not
        // nowhere.
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == rig->window.get());
    }

    // Every input a user can reach carries a name a screen reader announces.
    void everyInputHasAnAccessibleName() {
        // Names are gathered and reported together, so one run shows every input that lacks one.
        QStringList unnamed;
        for (CaseKind kind : kAllKinds) {
            // A kind's key is also the object name of its tab page.
            QWidget* page = rig->find(KindKey(kind));
            for (QWidget* w : page->findChildren<QWidget*>()) {
                const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                                   qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w);
                // Looks at each widget's own hidden flag, so the inputs on the three tabs that are
                // not in front are checked as well.
                if (!input || w->isHidden()) {
                    continue;
                }
                const auto* b = qobject_cast<QAbstractButton*>(w);
                // A button may do with its caption, which a screen reader reads anyway. Boxes,
                // memos and groups have no such text and need the name itself.
                if (w->accessibleName().isEmpty() && !(b && !b->text().isEmpty())) {
                    unnamed << w->objectName();
                }
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u(", "))));
        QCOMPARE(rig->find("Edit1")->accessibleName(), u("報驗義務人"));
        QCOMPARE(rig->find("Kv2Addr")->accessibleName(), u("申請人住址"));
        QCOMPARE(rig->find("Kv3Memo1")->accessibleName(), u("展延原因"));
        QCOMPARE(rig->find("MaskEdit1")->accessibleName(), u("進口報單號碼"));
        QVERIFY(rig->find("RadioButton3")->accessibleName().contains(u("玩具")));
    }

    void tabOrder_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("order");
        // Only the first button of a radio group is listed, because Tab stops once per group and
        // the arrow keys do the rest; the six usage buttons are separate stops. Edit5 is missing
        // because it is disabled until usage 4 is chosen.
        QTest::newRow("TabSheet1") << 0 << QStringList{u("RadioGroup1Item0"),
                                                       u("Edit4"),
                                                       u("Edit1"),
                                                       u("Edit2"),
                                                       u("Edit3"),
                                                       u("Kv1Connect"),
                                                       u("Kv1RadioGroupItem0"),
                                                       u("MaskEdit1"),
                                                       u("RadioButton1"),
                                                       u("RadioButton2"),
                                                       u("RadioButton3"),
                                                       u("RadioButton4"),
                                                       u("RadioButton5"),
                                                       u("RadioButton6"),
                                                       u("Edit6"),
                                                       u("CheckBox1"),
                                                       u("CheckBox2"),
                                                       u("CheckBox3"),
                                                       u("CheckBox4"),
                                                       u("Edit7")};
        QTest::newRow("TabSheet2")
            << 1
            << QStringList{u("Kv2Edit9"), u("Kv2Edit10"), u("Kv2Edit11"), u("Kv2Edit12"),  u("Kv2RadioGroup1Item0"),
                           u("Kv2Edit4"), u("Kv2Edit1"),  u("Kv2Addr"),   u("Kv2Connect"), u("Kv2Mask"),
                           u("Kv2tel"),   u("Edit8")};
        QTest::newRow("TabSheet3") << 2 << QStringList{u("Kv3Edit9"),
                                                       u("Kv3Edit10"),
                                                       u("Kv3Edit11"),
                                                       u("Kv3Edit12"),
                                                       u("Kv3Edit4"),
                                                       u("Kv3Edit1"),
                                                       u("Kv3Addr"),
                                                       u("Kv3Connect"),
                                                       u("Kv3tel"),
                                                       u("Kv3Mask"),
                                                       u("Kv3RadioGroup1Item0"),
                                                       u("Edit9")};
        QTest::newRow("TabSheet4")
            << 3 << QStringList{u("Kv4Edit9"), u("Kv4Edit10"), u("Kv4Edit11"), u("Kv4Edit12"), u("Kv4RadioGroup1Item0"),
                                u("Kv4Edit4"), u("CheckBox8"), u("Kv4Edit1"),  u("Kv4Addr"),   u("Kv4Connect"),
                                u("Kv4tel"),   u("Kv4Mask"),   u("Edit10")};
    }
    void tabOrder() {
        QFETCH(int, tab);
        QFETCH(QStringList, order);
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(tab);
        QVERIFY(focus(rig->window->findChild<QWidget*>(order.first())));
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            // Each press goes to the widget that has the focus now, so a wrong stop shows in the
            // list at the place where the order first went astray.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void idLengthCheckOnLeaving_data() {
        // Kind 0 is the business number of 8 characters and kind 1 the personal ID of 10. One
        // character fewer gives the message that belongs to the kind; an empty box is left without
        // any.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("idKind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("business number short")
            << u("Edit4") << u("RadioGroup1") << 0 << u("1234567") << u("統一編號輸入長度不足!!");
        QTest::newRow("business number full")
            << u("Kv2Edit4") << u("Kv2RadioGroup1") << 0 << u("12345678") << QString();
        QTest::newRow("personal ID short")
            << u("Kv3Edit4") << u("Kv3RadioGroup1") << 1 << u("A12345678") << u("身份證號輸入長度不足!!");
        QTest::newRow("personal ID full") << u("Kv4Edit4") << u("Kv4RadioGroup1") << 1 << u("A123456789") << QString();
        QTest::newRow("empty") << u("Edit4") << u("RadioGroup1") << 0 << QString() << QString();
    }
    void idLengthCheckOnLeaving() {
        QFETCH(QString, box);
        QFETCH(QString, group);
        QFETCH(int, idKind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QWidget* edit = rig->window->findChild<QWidget*>(box);
        const Control c = *controlFromName(box.toStdString());
        // The box must be on the tab in front, or it could not take the focus that it is to lose
        // later.
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(static_cast<int>(controlInfo(c).tab));
        // The kind is chosen before typing, because it decides how many characters the box
        // accepts: 8 would be the end of a personal ID otherwise.
        QTest::mouseClick(item(*rig, group.toLatin1().constData(), idKind), Qt::LeftButton);
        QCOMPARE(rig->screen.itemIndex(*controlFromName(group.toStdString())), idKind);
        QVERIFY(focus(edit));
        typeText(edit, typed);
        // The check runs when the focus leaves the box, not while typing, so a half-keyed number
        // raises no message before this point.
        tabAway();
        const std::vector<std::string> shown = rig->takeMessages();
        if (message.isEmpty()) {
            QVERIFY(shown.empty());
        } else {
            QCOMPARE(shown, std::vector<std::string>{message.toStdString()});
        }
    }

    void personalIdKeptWhenTheKindChangesBack() {
        QTest::mouseClick(item(*rig, "RadioGroup1", 1), Qt::LeftButton);
        auto* edit = rig->find<QLineEdit>("Edit4");
        typeText(edit, u("A123456789"));
        // The limit falls from 10 to 8 while ten characters stand in the box. They are kept:
        // changing the kind by mistake must not cost the user what was keyed.
        QTest::mouseClick(item(*rig, "RadioGroup1", 0), Qt::LeftButton);
        QCOMPARE(edit->text(), u("A123456789"));
        // Nothing more can be added to a text already over the limit, but it is not cut either.
        typeText(edit, u("0"));
        QCOMPARE(edit->text(), u("A123456789"));
        QCOMPARE(text(rig->screen, Control::Edit4), std::string("A123456789"));
        // Shortening the long text still works.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(text(rig->screen, Control::Edit4), std::string("A12345678"));
        QVERIFY(focus(edit));
        // Nine characters are more than the eight asked for, so leaving the box does not call the
        // number too short.
        tabAway();
        QVERIFY(rig->takeMessages().empty());
    }

    void byteLimitsCountBig5Bytes() {
        auto* name = rig->find<QLineEdit>("Edit1");
        QString thirty;
        for (int i = 0; i < 30; ++i) {
            thirty += u("測");
        }
        // Thirty Chinese characters of two bytes each fill the 60 bytes of the name box exactly.
        typeText(name, thirty);
        QCOMPARE(rig->screen.text(Control::Edit1).size(), size_t(60));
        // One more character would make 62 bytes; the box stays as it is and the refusal names the
        // limit.
        typeText(name, u("字"));
        QCOMPARE(name->text(), thirty);
        QVERIFY(rig->window->lastRefusal().contains(u("60")));
        QCOMPARE(rig->screen.text(Control::Edit1).size(), size_t(60));

        // An input method's commit that would go over the limit is refused whole.
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(rig->screen.text(Control::Edit1).size(), size_t(56));
        // Three characters need 6 bytes and only 4 are free, so 56 stays 56. The two characters
        // below need 4 and bring it to 60.
        commit(name, u("中文字"));
        QCOMPARE(rig->screen.text(Control::Edit1).size(), size_t(56));
        commit(name, u("中文"));
        QCOMPARE(rig->screen.text(Control::Edit1).size(), size_t(60));
        QVERIFY(rig->takeMessages().empty());  // length refusals are told beside the field

        // A letter is one byte: 20 of them fill the phone box.
        auto* phone = rig->find<QLineEdit>("Edit3");
        // 21 characters are typed and 20 fit, so the X at the end is dropped.
        typeText(phone, u("0223456789-123456789X"));
        QCOMPARE(phone->text(), u("0223456789-123456789"));
    }

    // A paste over the limit takes what fits, cut before a character that would
    // not fit whole, and says that the rest was cut.
    void pasteOverTheLimitTakesWhatFits_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        // 65 characters are 130 bytes. The address box holds 120, so the first 60 characters
        // remain.
        QString address65;
        for (int i = 0; i < 65; ++i) {
            address65 += u("址");
        }
        QTest::newRow("65 characters into the empty address")
            << u("Edit2") << QString() << address65 << address65.left(60);
        // placeholder
        QTest::newRow("a Chinese character that would be cut in half")
            << u("Edit3") << u("0223456789012345678") << u("中文") << u("0223456789012345678");
        QTest::newRow("letters after Chinese text")
            << u("Edit3") << u("電話電話電話電話") << u("12345") << u("電話電話電話電話1234");
        QTest::newRow("reason memo") << u("Kv3Memo1") << QString()
                                     << QString(100, QLatin1Char('x')) + u("\n") + address65
                                     << QString(100, QLatin1Char('x')) + u("\n") + address65.left(30);
    }
    void pasteOverTheLimitTakesWhatFits() {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        const Control c = *controlFromName(box.toStdString());
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(static_cast<int>(controlInfo(c).tab));
        QWidget* w = rig->window->findChild<QWidget*>(box);
        QVERIFY(focus(w));
        // Brings the box to its starting state through the same rules as real typing; an empty
        // text types nothing.
        typeText(w, before);
        QGuiApplication::clipboard()->setText(pasted);
        // Sends the platform's own paste key, so the whole way from the key to the box is tested
        // and not just the paste function.
        QTest::keySequence(w, QKeySequence::Paste);
        QCoreApplication::processEvents();
        QString shown;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            shown = memo->toPlainText();
        } else {
            shown = static_cast<QLineEdit*>(w)->text();
        }
        QCOMPARE(shown, after);
        // The memo separates lines by a line feed, the stored value by CR LF. That is also why a
        // line break costs two bytes of the limit.
        QString stored = after;
        stored.replace(u("\n"), u("\r\n"));
        QCOMPARE(QString::fromStdString(text(rig->screen, c)), stored);
        QVERIFY2(rig->window->lastRefusal().contains(u("截去")), qPrintable(rig->window->lastRefusal()));
        QVERIFY(rig->takeMessages().empty());  // told beside the field, no box
    }

    void charactersBig5CannotHoldAreRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("named");
        // placeholder
        QTest::newRow("typed é") << u("type") << u("é") << u("U+00E9");
        QTest::newRow("typed emoji") << u("type") << u("😀") << u("U+1F600");
        QTest::newRow("pasted") << u("paste") << u("ab€é") << u("U+00E9");
        QTest::newRow("input method 堃") << u("commit") << u("公司堃") << u("U+5803");
        QTest::newRow("zero-width space") << u("commit") << u("a\u200Bb") << u("U+200B");
    }
    void charactersBig5CannotHoldAreRefused() {
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, named);
        auto* edit = rig->find<QLineEdit>("Edit2");
        // Text already in the box shows that a refusal takes back the new input alone.
        typeText(edit, u("台北"));
        // The three ways into a box run through different code in Qt, so each has to meet the same
        // check.
        if (how == u("type")) {
            typeText(edit, input);
        } else if (how == u("paste")) {
            QGuiApplication::clipboard()->setText(input);
            edit->paste();
        } else {
            commit(edit, input);
        }
        // The input is refused as a whole: of "ab€é" not even the letters and the euro sign, which
        // Big5 has, get in.
        QCOMPARE(edit->text(), u("台北"));
        QCOMPARE(text(rig->screen, Control::Edit2), std::string("台北"));
        const std::vector<std::string> shown = rig->takeMessages();
        // Unlike a refusal for length, which is told beside the field, this one comes as a message
        // box, and exactly once per input.
        QCOMPARE(shown.size(), size_t(1));
        // The message gives the code point, because a character such as the zero-width space
        // cannot be seen or looked up by its shape.
        QVERIFY2(QString::fromStdString(shown[0]).contains(named), shown[0].c_str());
        QVERIFY(QString::fromStdString(shown[0]).contains(u("Big5")));

        // The reason box refuses the same way.
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(2);
        auto* memo = rig->find<QPlainTextEdit>("Kv3Memo1");
        typeText(memo, u("逾期"));
        typeText(memo, u("é"));
        QCOMPARE(memo->toPlainText(), u("逾期"));
        QCOMPARE(text(rig->screen, Control::Kv3Memo1), std::string("逾期"));
        // The messages of the first part were taken above, so this one comes from the memo alone.
        QCOMPARE(rig->takeMessages().size(), size_t(1));
    }

    void reasonMemoKeepsLinesAndItsLimit() {
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(2);
        auto* memo = rig->find<QPlainTextEdit>("Kv3Memo1");
        typeText(memo, u("第一行"));
        QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, u("二\t"));
        // The Return key becomes CR LF in the stored value and the tab is kept as it is: 6 + 2 + 2
        // + 1 = 11 bytes so far.
        QCOMPARE(text(rig->screen, Control::Kv3Memo1), std::string("第一行\r\n二\t"));
        // 162 bytes, a line break counting two.
        QString more;
        for (int i = 0; i < 100; ++i) {
            more += u("長");
        }
        typeText(memo, more);
        // 151 bytes are free and each character takes two, so 75 of the 100 typed go in: 11 + 150
        // = 161.
        QCOMPARE(rig->screen.text(Control::Kv3Memo1).size(), size_t(161));
        // One byte is left. A Chinese character does not fit into it, but the letter a below does
        // and fills the memo to 162.
        typeText(memo, u("字"));
        QCOMPARE(rig->screen.text(Control::Kv3Memo1).size(), size_t(161));
        typeText(memo, u("a"));
        QCOMPARE(rig->screen.text(Control::Kv3Memo1).size(), size_t(162));
        // The other direction: a value set on the screen has its CR LF turned into a line feed for
        // display, with no stray CR left over.
        rig->screen.setText(Control::Kv3Memo1, b5("甲\r\n乙"));
        QCOMPARE(memo->toPlainText(), u("甲\n乙"));
    }

    // Letters upper-cased and full-width ones made half-width where the box keeps them so.
    void lettersTurnedToUpperCase_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Whether letters become capitals is a rule of the single box and not of its tab or kind:
        // Kv2Edit9 changes them while Kv2Edit10 beside it does not, and Kv3Edit4 does while
        // Kv2Edit4 does not.
        QTest::newRow("Edit7 office") << u("Edit7") << u("ab1") << u("AB1");
        QTest::newRow("Kv2Edit9 notice part") << u("Kv2Edit9") << u("ab") << u("AB");
        QTest::newRow("Kv2Edit10 stays") << u("Kv2Edit10") << u("a") << u("a");
        QTest::newRow("Kv2Edit12 stays") << u("Kv2Edit12") << u("ab123") << u("ab123");
        QTest::newRow("Kv3Edit4 Extension ID") << u("Kv3Edit4") << u("a1234567") << u("A1234567");
        QTest::newRow("Kv2Edit4 stays") << u("Kv2Edit4") << u("a1234567") << u("a1234567");
        QTest::newRow("Edit1 stays") << u("Edit1") << u("abc") << u("abc");
        // Full-width letters and digits typed into a box of letters and digits
        // only are kept half-width; elsewhere they stay as typed.
        QTest::newRow("Edit4 full-width business number") << u("Edit4") << u("１２３４５６７８") << u("12345678");
        QTest::newRow("Kv3Edit4 full-width personal ID") << u("Kv3Edit4") << u("ａ１２３４５６７") << u("A1234567");
        QTest::newRow("Kv2Edit9 full-width notice part") << u("Kv2Edit9") << u("ＡＢ") << u("AB");
        QTest::newRow("Edit1 full-width name stays") << u("Edit1") << u("１２") << u("１２");
    }
    void lettersTurnedToUpperCase() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto* edit = rig->window->findChild<QLineEdit*>(box);
        typeText(edit, typed);
        // The change shows at once in the widget, and the screen holds the same text, so what is
        // saved is what the user saw.
        QCOMPARE(edit->text(), stored);
        QCOMPARE(QString::fromStdString(text(rig->screen, *controlFromName(box.toStdString()))), stored);
    }

    // Alt with a letter no hot key takes types nothing, in any kind of box.
    void altWithAnUnboundLetterTypesNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("Edit1 one-line box") << u("Edit1");
        QTest::newRow("MaskEdit1 declaration box") << u("MaskEdit1");
        QTest::newRow("Kv3Memo1 reason memo") << u("Kv3Memo1");
    }
    void altWithAnUnboundLetterTypesNothing() {
        QFETCH(QString, box);
        QWidget* w = rig->window->findChild<QWidget*>(box);
        QVERIFY(w);
        const QString before = textOf(w);
        // Q and Z are free, as the window takes only P and R together with Alt. An event like this
        // may still carry its letter as text, which must not end up in the box.
        QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(w, Qt::Key_Z, Qt::AltModifier);
        QCOMPARE(textOf(w), before);
    }

    void declarationBox_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // The mask has 2, 2, 3, 4 and 5 places, 16 in all. Empty places show as underscores; in
        // the value those between letters are blanks and those at the end are left out. So "ab>>c"
        // gives "AB  C": two letters, two places skipped, one letter.
        QTest::newRow("first two") << u("ab") << u("AB") << u("AB-__-___-____-_____");
        QTest::newRow("gap") << u("ab>>c") << u("AB  C") << u("AB-__-C__-____-_____");
        QTest::newRow("full") << u("ab12cd34ef56gh78") << u("AB12CD34EF56GH78") << u("AB-12-CD3-4EF5-6GH78");
    }
    void declarationBox() {
        QFETCH(QString, keys);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        auto* mask = rig->find<QLineEdit>("MaskEdit1");
        QCOMPARE(mask->displayText(), u("__-__-___-____-_____"));
        // The declaration number is letters and digits only, so the box asks for no input method.
        QVERIFY(!mask->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(focus(mask));
        // Typing in a masked box starts at the cursor, so it is first put on place 0.
        mask->home(false);
        for (QChar k : keys) {  // ">" stands for the right arrow key
            if (k == QLatin1Char('>')) {
                QTest::keyClick(mask, Qt::Key_Right);
            } else {
                QTest::keyClicks(mask, QString(k));
            }
        }
        QCOMPARE(mask->displayText(), shown);
        QCOMPARE(QString::fromStdString(text(rig->screen, Control::MaskEdit1)), value);
        // A Chinese letter passes Qt's mask but not the box.
        mask->home(false);
        // The cursor is back on the first place, so an accepted character would replace the A and
        // show at once.
        typeText(mask, u("中"));
        QCOMPARE(mask->displayText(), shown);
        QVERIFY(rig->window->lastRefusal().contains(u("英文字母或數字")));
    }

    void declarationValueShownFromTheScreen() {
        auto* mask = rig->find<QLineEdit>("Kv2Mask");
        // The two blanks stand for places 3 and 4, so the C must appear in the third group and not
        // move up behind the B.
        rig->screen.setText(Control::Kv2Mask, Big5String::ascii("AB  C"));
        QCOMPARE(mask->displayText(), u("AB-__-C__-____-_____"));
        rig->screen.setText(Control::Kv2Mask, Big5String());
        QCOMPARE(mask->displayText(), u("__-__-___-____-_____"));
    }

    // A value set by a command shows from its first position, and the whole
    // mask (or a ten-character ID) fits the box at the installed fonts.
    void boxesShowTheirWholeValue_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::newRow("MaskEdit1") << u("MaskEdit1") << u("XY98765");
        QTest::newRow("Kv2Mask") << u("Kv2Mask") << u("XY98765");
        QTest::newRow("Kv3Mask") << u("Kv3Mask") << u("XY98765");
        QTest::newRow("Kv4Mask") << u("Kv4Mask") << u("XY98765");
        QTest::newRow("Kv2Edit4") << u("Kv2Edit4") << u("A123456789");
        QTest::newRow("Kv3Edit4") << u("Kv3Edit4") << u("A123456789");
        QTest::newRow("Kv4Edit4") << u("Kv4Edit4") << u("A123456789");
    }
    void boxesShowTheirWholeValue() {
        QFETCH(QString, box);
        QFETCH(QString, value);
        const Control c = *controlFromName(box.toStdString());
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(static_cast<int>(controlInfo(c).tab));
        auto* edit = rig->window->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // Goes through the screen, as a load does, so the cursor is placed by the window and not
        // by typing.
        rig->screen.setText(c, Big5String::ascii(value.toStdString()));
        QCoreApplication::processEvents();
        // With the cursor at the end, a box could scroll and hide the beginning of a value.
        QCOMPARE(edit->cursorPosition(), 0);
        const QString shown = edit->displayText();
        // The text area of a line edit: the contents less the frame and its 2-pixel margins.
        const int room = edit->width() - 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        // A masked box is measured with the empty mask and not with its present value, since the
        // underscores of unfilled places need room too.
        const int needed =
            edit->fontMetrics().horizontalAdvance(edit->inputMask().isEmpty() ? shown : u("__-__-___-____-_____"));
        QVERIFY2(needed < room, qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(box).arg(needed).arg(room)));
        // The box grew into free space only: it overlaps no other control of its tab.
        for (QWidget* other : edit->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Neighbours are judged as if their tab were in front, hidden ones are passed over,
            // and so are labels and the box itself.
            if (other != edit && other->isVisibleTo(edit->parentWidget()) && !qobject_cast<QLabel*>(other)) {
                QVERIFY2(!other->geometry().intersects(edit->geometry()), qPrintable(other->objectName()));
            }
        }
    }

    // Every usage text shows whole at the installed fonts: no line, not even a
    // closing 「。」, falls below or beside its label.
    void usageTextsFitTheirLabels() {
        for (int u = 1; u <= 5; ++u) {
            auto* text = rig->window->findChild<QLabel*>(QStringLiteral("UsageText%1").arg(u));
            QVERIFY(text);
            // Measured without wrapping, so the text's own line breaks give the number of lines
            // and the longest line gives the width.
            const QSize need = text->fontMetrics().size(0, text->text());
            QVERIFY2(need.height() <= text->height() && need.width() <= text->width(),
                     qPrintable(QStringLiteral("UsageText%1 needs %2x%3, has %4x%5")
                                    .arg(u)
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(text->width())
                                    .arg(text->height())));
        }
    }

    void usageChoiceAndOtherDocument() {
        auto* assembled = rig->find<QLineEdit>("Edit5");
        auto* rb2 = rig->find<QRadioButton>("RadioButton2");
        auto* rb4 = rig->find<QRadioButton>("RadioButton4");
        auto* rb6 = rig->find<QRadioButton>("RadioButton6");
        // Edit5 belongs to usage 4: choosing that usage enables it and colours it as a box to fill
        // in.
        QTest::mouseClick(rb4, Qt::LeftButton);
        QVERIFY(assembled->isEnabled());
        QCOMPARE(base(assembled), QColor(0, 255, 255));
        typeText(assembled, u("馬達"));
        // Choosing another usage empties and disables the box, so no text of usage 4 can stay
        // behind and be saved with usage 2.
        QTest::mouseClick(rb2, Qt::LeftButton);
        QVERIFY(rb2->isChecked());
        QVERIFY(!rb4->isChecked());
        QVERIFY(!assembled->isEnabled());
        QCOMPARE(assembled->text(), QString());
        QCOMPARE(rig->screen.usage(), 2);
        QTest::mouseClick(rb2, Qt::LeftButton);  // the chosen one stays chosen
        QVERIFY(rb2->isChecked());
        QCOMPARE(rig->screen.usage(), 2);
        // The six buttons exclude one another, also when the new choice lies on another line of
        // the page.
        QTest::mouseClick(rb6, Qt::LeftButton);
        QVERIFY(!rb2->isChecked());
        QCOMPARE(rig->screen.usage(), 6);
        // Coming back to usage 4 gives an empty box; the text dropped earlier does not return.
        QTest::mouseClick(rb4, Qt::LeftButton);
        QVERIFY(assembled->isEnabled());
        QCOMPARE(assembled->text(), QString());

        auto* other = rig->find<QCheckBox>("CheckBox4");
        auto* otherText = rig->find<QLineEdit>("Edit6");
        typeText(otherText, u("樣品"));  // keyed with the box clear: allowed
        // Edit6 works differently from Edit5: it stays enabled all the time. Ticking the box keeps
        // what was keyed before, and taking the tick away empties the text.
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(rig->screen.checked(Control::CheckBox4));
        QCOMPARE(otherText->text(), u("樣品"));
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(otherText->text(), QString());
        QVERIFY(otherText->isEnabled());
    }

    void noticeNumberCheckOnLeavingTheLastPart() {
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(1);
        typeText(rig->find("Kv2Edit9"), u("ab"));
        typeText(rig->find("Kv2Edit10"), u("1"));
        typeText(rig->find("Kv2Edit11"), u("2"));
        QWidget* last = rig->find("Kv2Edit12");
        // The last part needs five digits, so four raise the message when the focus leaves. The
        // parts before it are filled so that nothing else can be missing.
        typeText(last, u("1234"));
        QVERIFY(focus(last));
        tabAway();
        QCOMPARE(rig->takeMessages(), std::vector<std::string>{"免驗通知單輸入長度不足!!"});
        // Typing goes on behind the 1234 still in the box: the message did not empty it.
        typeText(last, u("5"));
        QVERIFY(focus(last));
        tabAway();
        QVERIFY(rig->takeMessages().empty());
        // The number joins the fixed CI and 01 with the keyed parts: CI, AB, 1, 01, 2, 12345.
        QCOMPARE(rig->screen.record(CaseKind::WriteOff).noticeNo(), Big5String::ascii("CIAB101212345"));
    }

    void clearScreenActsOnTheShownTabOnly_data() {
        QTest::addColumn<int>("tab");
        for (int t = 0; t < 4; ++t) {
            QTest::newRow(KindKey(kAllKinds[t])) << t;
        }
    }
    void clearScreenActsOnTheShownTabOnly() {
        QFETCH(int, tab);
        const CaseKind kind = kAllKinds[tab];
        // All four tabs are filled, not just the shown one, so that a clear reaching too far would
        // be seen.
        for (CaseKind k : kAllKinds) {
            for (Field f : {Field::ApplicantName, Field::ApplicantAddress, Field::AcceptingOffice}) {
                rig->screen.setText(*fieldControl(k, f), b5("資料"));
            }
            rig->screen.gridFor(k).setCell(2, 1, b5("品名"));
            // Extra lines below the first show that the clear takes lines away and does not merely
            // empty their cells.
            rig->screen.gridFor(k).insertRows(2, 2);
        }
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(tab);
        QCOMPARE(rig->screen.currentKind(), kind);
        // The Extension tab shares the write-off grid, which holds unsaved lines now. Without an
        // answer waiting, the question would stop the clear.
        if (kind == CaseKind::Extension) {
            rig->prompts.answers = {Answer::Yes};  // the write-off lines keyed go too: asked first
        }
        QTest::mouseClick(rig->find("SpeedButton1"), Qt::LeftButton);
        for (CaseKind k : kAllKinds) {
            const bool cleared = k == kind;
            // The applicant's name must be gone on the shown tab and untouched on the other three.
            QCOMPARE(text(rig->screen, *fieldControl(k, Field::ApplicantName)), cleared ? "" : "資料");
            QCOMPARE(
                rig->window
                    ->findChild<QLineEdit*>(QString::fromLatin1(controlName(*fieldControl(k, Field::ApplicantAddress))))
                    ->text(),
                cleared ? QString() : u("資料"));
            QCOMPARE(text(rig->screen, *fieldControl(k, Field::AcceptingOffice)), "資料");  // the office stays
        }
        // The kind's grid is back to one empty line (Extension: the write-off grid).
        const ProductGrid& grid = rig->screen.gridFor(kind);
        QCOMPARE(grid.dataRowCount(), 1);
        QVERIFY(grid.isRowEmpty(1));
        // Matters for the Exemption row alone, whose lines Form_detail shows: with one empty line
        // left there is nothing to delete, so the button must be off. For the other kinds the
        // condition is true by itself.
        QVERIFY(!rig->window->formDetail()->button(ProductButton::Delete)->isEnabled() || kind != CaseKind::Exemption);
    }

    // The Extension tab shows the write-off grid: clearing it or loading onto it
    // (a .KVE, an Extension EM103 document from any tab) replaces the write-off
    // lines. Unsaved ones are never dropped without the write-off tab's question.
    void writeOffLinesAreNotDroppedUnasked_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("agree");
        for (const char* how : {"clear", "load case file", "load EM103 document", "cancel the open dialog"}) {
            // Four ways and two answers make eight rows, each with a name of its own in the
            // report.
            QTest::addRow("%s, agreed", how) << u(how) << true;
            QTest::addRow("%s, declined", how) << u(how) << false;
        }
    }
    void writeOffLinesAreNotDroppedUnasked() {
        QFETCH(QString, how);
        QFETCH(bool, agree);
        const std::filesystem::path data(KVA_TEST_DATA_DIR);
        QTabWidget* tabs = rig->find<QTabWidget>("HpageControl1");
        tabs->setCurrentIndex(1);
        ProductGrid& lines = rig->screen.grid(GridKind::WriteOffProducts);
        // The lines are keyed while the write-off tab is in front, so they belong to that case and
        // have not been saved.
        lines.setCell(2, 1, b5("核銷品名"));
        QVERIFY(rig->window->unsavedChanges().isDirty(CaseKind::WriteOff));
        // The EM103 document is loaded from the first tab on purpose. It is an Extension case and
        // replaces the shared lines even though the Extension tab is not in front.
        tabs->setCurrentIndex(how == u("load EM103 document") ? 0 : 2);
        rig->prompts.answers = {agree ? Answer::Yes : Answer::No};
        if (how == u("clear")) {
            rig->window->SpeedButton1Click();
        } else {
            // For the cancelled dialog no file is queued, so the load ends without one.
            if (how != u("cancel the open dialog")) {
                rig->prompts.openFiles.push_back(how == u("load case file") ? data / "casefile" / "extension.KVE"
                                                                            : data / "xml" / "extension.xml");
            }
            rig->window->SpeedButton2Click();
        }
        const std::vector<std::string> shown = rig->takeMessages();
        // One question, neither none nor two, and it names the write-off case, because the user
        // may be looking at another tab.
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY2(shown.front().find("核銷申請案") != std::string::npos, shown.front().c_str());
        // Yes removes the lines and No keeps them. This holds for the cancelled dialog as well:
        // once agreed, the lines are gone even though no file was chosen.
        QCOMPARE(lines.cell(2, 1) == b5("核銷品名"), !agree);
        // Declining must also leave the case marked as unsaved, or closing the program would later
        // drop the lines in silence.
        QCOMPARE(rig->window->unsavedChanges().isDirty(CaseKind::WriteOff), !agree);
        if (agree) {
            // What the grid holds now came from a file or was cleared: nothing more to ask.
            tabs->setCurrentIndex(2);
            rig->window->SpeedButton1Click();
            QCOMPARE(rig->takeMessages(), std::vector<std::string>{});
        }
    }

    void switchingTabsKeepsBothTabs() {
        typeText(rig->find("Edit1"), u("甲公司"));
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(3);
        QCOMPARE(rig->screen.currentKind(), CaseKind::UseChange);
        typeText(rig->find("Kv4Edit1"), u("乙公司"));
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(0);
        QCOMPARE(rig->find<QLineEdit>("Edit1")->text(), u("甲公司"));
        QCOMPARE(rig->find<QLineEdit>("Kv4Edit1")->text(), u("乙公司"));
        // So far the widget led and the screen followed. Here the screen changes the tab and the
        // widget must go along.
        rig->screen.showTab(CaseKind::Extension);
        QCOMPARE(rig->find<QTabWidget>("HpageControl1")->currentIndex(), 2);
    }

    void saveAndLoadWithTheDialogsAnswered() {
        // Keyed through the widgets, as a user would.
        typeText(rig->find("Edit4"), u("12345678"));
        typeText(rig->find("Edit1"), u("測試股份有限公司"));
        typeText(rig->find("Edit2"), u("台北市重慶南路一段1號"));
        typeText(rig->find("Edit3"), u("02-23456789"));
        typeText(rig->find("Kv1Connect"), u("王小明"));
        typeText(rig->find("Edit7"), u("boi"));
        QTest::keyClicks(rig->find("MaskEdit1"), u("ab12cd34ef56gh78"));
        QTest::mouseClick(rig->find("RadioButton2"), Qt::LeftButton);
        QTest::mouseClick(rig->find("CheckBox1"), Qt::LeftButton);
        QTest::mouseClick(rig->find("CheckBox4"), Qt::LeftButton);
        typeText(rig->find("Edit6"), u("樣品清單"));
        // The product lines are set in the grid directly; the product windows have tests of their
        // own elsewhere in this class.
        ProductGrid& grid = rig->screen.grid(GridKind::ExemptionProducts);
        const char* cells[] = {"1", "8471300000", "筆記型電腦", "X1", "T480", "2", "PCS"};
        // Row 0 is the heading, so the first product line is row 1.
        for (int c = 0; c < 7; ++c) {
            grid.setCell(c, 1, b5(cells[c]));
        }
        QVERIFY(rig->window->unsavedChanges().isDirty(CaseKind::Exemption));

        // The name has no extension. The file is looked for below as case.KVA, so saving must add
        // the one that fits the kind.
        const std::filesystem::path target = rig->path("case");
        rig->prompts.saveFiles.push_back(target);
        QTest::keyClick(rig->find("Edit6"), Qt::Key_F4);
        QVERIFY(rig->takeMessages().empty());
        QCOMPARE(rig->prompts.dialogs.size(), size_t(1));
        // The dialog opens with a name already proposed for a case that has no file yet.
        QCOMPARE(rig->prompts.dialogs[0].fileName, std::string("TWKVA000"));
        // One value per line in a fixed order. The six flags 0, 1, 0, 0, 0, 0 say usage 2, and 1,
        // 0, 0, 1 before the last text are the ticks of CheckBox1 and CheckBox4. A product line
        // follows the marker, each cell closed by "#&", the last one too.
        const std::string expected = big5::literal(lines({"測試股份有限公司",
                                                          "1",
                                                          "12345678",
                                                          "台北市重慶南路一段1號",
                                                          "02-23456789",
                                                          "AB12CD34EF56GH78",
                                                          "0",
                                                          "1",
                                                          "0",
                                                          "0",
                                                          "0",
                                                          "0",
                                                          "",
                                                          "王小明",
                                                          "1",
                                                          "2",
                                                          "1",
                                                          "0",
                                                          "0",
                                                          "1",
                                                          "樣品清單",
                                                          "#Detail_Record#",
                                                          "1#&8471300000#&筆記型電腦#&X1#&T480#&2#&PCS#&"}))
                                         .bytes();
        QCOMPARE(readBytes(rig->path("case.KVA")), expected);
        // Saving makes the present contents the clean state.
        QVERIFY(!rig->window->unsavedChanges().anyDirty());
        QCOMPARE(rig->window->message(), u("已存入 case.KVA"));

        // Read back after clearing.
        QTest::keyClick(rig->find("Edit6"), Qt::Key_F2);
        QCOMPARE(rig->find<QLineEdit>("Edit1")->text(), QString());
        rig->prompts.openFiles.push_back(rig->path("case.KVA"));
        QTest::keyClick(rig->find("Edit6"), Qt::Key_F5);
        QVERIFY(rig->takeMessages().empty());
        QCOMPARE(rig->find<QLineEdit>("Edit1")->text(), u("測試股份有限公司"));
        // The file holds 16 plain characters. The dashes are put back by the box's mask.
        QCOMPARE(rig->find<QLineEdit>("MaskEdit1")->displayText(), u("AB-12-CD3-4EF5-6GH78"));
        QVERIFY(rig->find<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(rig->find<QCheckBox>("CheckBox4")->isChecked());
        QCOMPARE(rig->find<QLineEdit>("Edit6")->text(), u("樣品清單"));
        QCOMPARE(grid.cell(2, 1), b5("筆記型電腦"));
        // Filling the boxes from a file changes them all, yet the result must count as clean.
        QVERIFY(!rig->window->unsavedChanges().anyDirty());
    }

    void loadingAnEm103DocumentShowsItsTab() {
        QTabWidget* tabs = rig->find<QTabWidget>("HpageControl1");
        tabs->setCurrentIndex(1);
        // Text on the tab in front when the load begins, of another kind than the document.
        typeText(rig->find("Kv2Edit1"), u("舊"));
        rig->prompts.openFiles.push_back(std::filesystem::path(KVA_TEST_DATA_DIR) / "xml" / "exemption.xml");
        QTest::keyClick(rig->find("Kv2Edit1"), Qt::Key_F5);
        QVERIFY(rig->takeMessages().empty());
        // The document is an exemption case, so its own tab comes to the front.
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(rig->find<QLineEdit>("Edit1")->text(), u("測試公司"));
        QCOMPARE(rig->find<QLineEdit>("Edit4")->text(), u("12345678"));
        QCOMPARE(rig->find<QLineEdit>("Kv2Edit1")->text(), QString());  // the load cleared its own tab first
        QVERIFY(!rig->window->unsavedChanges().anyDirty());
    }

    void printingOpensThePreviewAndChangesNothingToSave() {
        // Counts the previews now open, found by class name among the top-level windows. The test
        // compares against a count taken before, so it need not start from zero.
        auto previews = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                n += w->inherits("QPrintPreviewDialog") && w->isVisible();
            }
            return n;
        };
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(1);
        for (auto [c, t] : {std::pair{Control::Kv2Edit1, "乙公司"},
                            {Control::Kv2Edit9, "AB"},
                            {Control::Kv2Edit10, "1"},
                            {Control::Kv2Edit11, "2"},
                            {Control::Kv2Edit12, "12345"},
                            {Control::Kv2Edit4, "12345678"},
                            {Control::Kv2Addr, "台北"},
                            {Control::Kv2tel, "02"},
                            {Control::Kv2Connect, "陳"}}) {
            // Fills what the case needs to pass the checks for saving, the complete notice number
            // among it; a missing field would end in a message and no file.
            rig->screen.setText(c, b5(t));
        }
        ProductGrid& grid = rig->screen.grid(GridKind::WriteOffProducts);
        grid.setRowCount(3);
        // The lines are numbered 2 and then 1, out of order on purpose, so that printing really
        // has something to sort.
        for (int col : {0, 6}) {
            grid.setCell(col, 1, b5("2"));
            grid.setCell(col, 2, b5("1"));
        }
        // Saved first, so that any change reported after printing must come from the printing.
        rig->prompts.saveFiles.push_back(rig->path("writeoff"));
        QTest::keyClick(rig->find("Kv2Edit1"), Qt::Key_F4);
        QVERIFY(rig->takeMessages().empty());
        QVERIFY(!rig->window->unsavedChanges().anyDirty());

        const int before = previews();
        QTest::keyClick(rig->find("Kv2Edit1"), Qt::Key_F3);
        // The key press returns while the preview stays open, so the window is polled for and no
        // timer is needed, unlike with the modal dialogs.
        QTRY_COMPARE(previews(), before + 1);
        QVERIFY(!rig->window->unsavedChanges().anyDirty());  // ordering the lines for print is no change
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QPrintPreviewDialog")) {
                // It fits the screen it opened on.
                const QSize room = w->screen()->availableGeometry().size();
                QVERIFY2(w->width() <= room.width() && w->height() <= room.height(),
                         qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
                // Closed here because it is a window of its own and would otherwise still be open
                // in the tests that follow.
                w->close();
            }
        }
        // A change made afterwards still counts.
        rig->screen.setText(Control::Kv2tel, b5("03"));
        // Shows that tracking still works after printing and was not just switched off for it.
        QVERIFY(rig->window->unsavedChanges().isDirty(CaseKind::WriteOff));
    }

    void saveRefusesAnEmptyCase() {
        QTest::mouseClick(rig->find("SpeedButton3"), Qt::LeftButton);
        // Every box is empty, but one message comes: the check stops at the first missing field,
        // the applicant.
        QCOMPARE(rig->takeMessages(), std::vector<std::string>{"申請人為必須輸入欄位!!"});
        QCOMPARE(rig->prompts.shown.size(), size_t(0));
        // The check runs before the file dialog, so the user is not asked for a name in vain.
        QVERIFY(rig->prompts.dialogs.empty());
    }

    void helpShowsTheInstructionsAndBlocksTheHotKeys() {
        typeText(rig->find("Edit1"), u("公司"));
        bool checked = false;
        // The help box is modal, so the F1 press below returns only after it is closed. The checks
        // therefore run from a timer inside the box's event loop.
        QTimer::singleShot(0, rig->window.get(), [&] {
            ui::AboutBox* about = rig->window->aboutBox();
            QVERIFY(about->isVisible());
            QVERIFY(about->isModal());
            QCOMPARE(about->windowTitle(), u("免驗申請案件資料登錄程式操作說明"));
            QCOMPARE(about->memo()->toPlainText(), QString::fromStdString(instructionText()));
            QVERIFY(about->memo()->isReadOnly());
            // The web address is a link that opens in the browser.
            QVERIFY(about->memo()->openExternalLinks());
            QVERIFY(about->memo()->toHtml().contains(QStringLiteral("href=\"") + QString::fromUtf8(kAgencyWebAddress)));
            // F2 clears the case in the main window. While the help box is open it must do
            // nothing, which the text in Edit1 shows.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, Qt::Key_F2);
            QCOMPARE(text(rig->screen, Control::Edit1), std::string("公司"));
            // A failed check inside this function leaves only the function. The flag is set after
            // the last check, so the test can tell that all of them were reached.
            checked = true;
            QTest::mouseClick(about->findChild<QWidget*>(u("OKButton")), Qt::LeftButton);
        });
        QTest::keyClick(rig->find("Edit1"), Qt::Key_F1);
        QVERIFY(checked);
        QVERIFY(!rig->window->aboutBox()->isVisible());
    }

    void closingAsksAboutUnsavedCases() {
        typeText(rig->find("Kv1Connect"), u("陳"));
        // One answer is queued for the F12 key. When the window is closed directly afterwards,
        // none is left and the window stays open all the same.
        rig->prompts.answers = {Answer::No};
        QTest::keyClick(rig->find("Kv1Connect"), Qt::Key_F12);
        QCOMPARE(rig->takeMessages(), std::vector<std::string>{"資料尚未儲存,確定結束？"});
        QVERIFY(rig->window->isVisible());
        rig->window->close();  // the close box asks the same
        QCOMPARE(rig->takeMessages(), std::vector<std::string>{"資料尚未儲存,確定結束？"});
        QVERIFY(rig->window->isVisible());

        rig->prompts.answers = {Answer::Yes};
        // The third way out, the button, meets the same question; with Yes the window goes.
        QTest::mouseClick(rig->find("SpeedButton5"), Qt::LeftButton);
        QVERIFY(!rig->window->isVisible());
    }

    void closingWithNothingUnsavedStoresTheApplicant() {
        rig->screen.setText(Control::Edit4, Big5String::ascii("87654321"));
        rig->screen.setText(Control::Edit1, b5("甲公司"));
        // The clear empties the ID as well, so it is keyed again below.
        QTest::keyClick(rig->find("Edit1"), Qt::Key_F2);  // cleared: nothing to lose
        rig->screen.setText(Control::Edit4, Big5String::ascii("87654321"));
        QVERIFY(rig->window->unsavedChanges().isDirty(CaseKind::Exemption));
        rig->prompts.answers = {Answer::Yes};
        QVERIFY(rig->window->close());
        // The applicant's ID is written to the settings file on closing, although the case itself
        // was not saved.
        const std::string ini = readBytes(rig->path("VEXAAPP.ini"));
        QVERIFY2(ini.find("ID=87654321") != std::string::npos, ini.c_str());

        // A clean window closes without a question.
        WindowRig clean;
        QVERIFY(clean.window->close());
        QVERIFY(clean.takeMessages().empty());
    }

    void aBrokenMemoryFileNeverKeepsTheWindowOpen() {
        // The count of stored applicants is not a number, so the store cannot be read or brought
        // up to date.
        std::ofstream(rig->path("VEXAAPP.ini"), std::ios::binary) << "[BasicInfo]\r\nTotal=abc\r\n";
        QVERIFY(rig->window->close());
        // The error is reported, but it does not hold the window: remembering the applicant is a
        // convenience, and the user must be able to leave.
        QVERIFY(!rig->window->isVisible());
        QCOMPARE(rig->takeMessages().size(), size_t(1));  // the store says what went wrong
    }

    void setApRequestsFromTheSameUser() {
#ifdef Q_OS_WIN
        QSKIP("WM_SETAP is a window message on Windows; the socket and its folder are of other systems");
#endif
        const QString folder = QString::fromStdString(rig->path("run").string());
        // Unlike the other tests, this window is made to listen for requests.
        WindowRig remote(true);
        const QString socket = remote.window->setApSocket();
        QVERIFY(!socket.isEmpty());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(socket).absolutePath()).constData(), &st), 0);
        // The folder must belong to the owner alone: 0700 lets nobody else reach the socket inside
        // it. The mask drops the file type bits.
        QCOMPARE(st.st_mode & 0777, 0700u);

        // Code 1 minimises the window and 3 brings it back. The request is handled by the event
        // loop, so the state is polled.
        QVERIFY(framework::ui::sendSetAp(socket, 1));
        QTRY_VERIFY(remote.window->isMinimized());
        QVERIFY(framework::ui::sendSetAp(socket, 3));
        QTRY_VERIFY(!remote.window->isMinimized());
        // An unknown code is delivered like any other and then has no effect; the window must
        // survive it.
        QVERIFY(framework::ui::sendSetAp(socket, 7));
        QVERIFY(framework::ui::sendSetAp(socket, 4));
        QTest::qWait(0);
        QVERIFY(remote.window->isVisible());
        // 0 ends the program, through the same question as every other way out.
        remote.screen.setText(Control::Edit1, b5("未存"));
        remote.prompts.answers = {Answer::No};
        QVERIFY(framework::ui::sendSetAp(socket, 0));
        // The question is counted before the answer matters: the request must have arrived before
        // the window's staying open means anything.
        QTRY_COMPARE(remote.prompts.shown.size(), size_t(1));
        QVERIFY(remote.window->isVisible());
        remote.prompts.answers = {Answer::Yes};
        QVERIFY(framework::ui::sendSetAp(socket, 0));
        QTRY_VERIFY(!remote.window->isVisible());

        // A folder others may enter is not used.
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        QString error;
        // An existing folder with wider rights is turned down with a reason, and not quietly taken
        // into use.
        QVERIFY(!framework::ui::prepareSetApFolder(folder, &error));
        QVERIFY(!error.isEmpty());
    }

    void productWindowsFollowTheTab() {
        bool checked = false;
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(3);
        // As with the help box, the checks run from a timer while the modal product window is
        // open, and the flag tells afterwards that they ran to the end.
        QTimer::singleShot(0, rig->window.get(), [&] {
            ui::ProductDialog* d = rig->window->newDetail();
            QVERIFY(d->isVisible());
            QCOMPARE(d->windowTitle(), u("免驗案件產品資料"));
            QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
            // One window serves several kinds. It holds two grids and shows the one for the tab in
            // front: AdvStringGrid2 for the use change, AdvStringGrid1 for the write-off below.
            QVERIFY(d->findChild<QWidget*>(u("AdvStringGrid2"))->isVisible());
            QVERIFY(!d->findChild<QWidget*>(u("AdvStringGrid1"))->isVisible());
            // Gives F2 something to clear, so that a main window still listening would be noticed.
            rig->screen.setText(Control::Kv4Edit1, b5("乙"));
            QTest::keyClick(d->findChild<QWidget*>(u("AdvStringGrid2")), Qt::Key_F2);  // main hot keys are off
            QCOMPARE(text(rig->screen, Control::Kv4Edit1), std::string("乙"));
            checked = true;
            QTest::mouseClick(d->button(ProductButton::Return), Qt::LeftButton);
        });
        QTest::mouseClick(rig->find("Kv4SpeedButton"), Qt::LeftButton);
        QVERIFY(checked);
        QCOMPARE(rig->window->newDetail()->logic().shownGrid(), GridKind::UseChangeProducts);

        // Reset, or the value from the first half would hide that the second timer's checks did
        // not run.
        checked = false;
        rig->find<QTabWidget>("HpageControl1")->setCurrentIndex(1);
        QTimer::singleShot(0, rig->window.get(), [&] {
            ui::ProductDialog* d = rig->window->newDetail();
            QVERIFY(d->findChild<QWidget*>(u("AdvStringGrid1"))->isVisible());
            // The hint on the export declaration belongs to the write-off lines.
            QVERIFY(d->findChild<QWidget*>(u("ExportDeclarationHint"))->isVisible());
            checked = true;
            d->close();
        });
        QTest::mouseClick(rig->find("Kv2SpeedButton"), Qt::LeftButton);
        QVERIFY(checked);
        QCOMPARE(rig->window->newDetail()->logic().shownGrid(), GridKind::WriteOffProducts);
    }

    void startParametersDriveCaptionLogAndReadOnlyMode() {
        // Declared before the window, so the folder is destroyed after it and still exists when
        // the closing line is logged.
        QTemporaryDir dir;
        const std::filesystem::path program = std::filesystem::path(dir.path().toStdString()) / "kva";
        ScriptedPrompts prompts;
        MainScreen screen(prompts);
        ui::BaseWindowOptions options;
        // Started by its bare name, as from the search path.
        options.arguments = {"kva", "TESTLINK", "pa55word", "王小明", "4", "5", "KVA0416RP", "免驗", "xxR"};
        // The program file is given apart from the arguments, so the log can show the full path
        // although the program was called by its bare name.
        options.programFile = program;
        options.listenSetAp = false;
        {
            // The inner block ends the window's life. Its closing line must be in the log before
            // the file is read below.
            ui::MainWindow window(screen, options);
            // The caption ends without a date because no program file exists in the temporary
            // folder.
            QCOMPARE(window.windowTitle(), u("KVA0416RP 免驗      作業人員：王小明 程式日期版本："));
            // The caption the window system shows is exactly that: nothing appended to it.
            window.winId();
            QCOMPARE(window.windowHandle()->title(), window.windowTitle());
            // Parameter 7 is also the title of the whole application.
            QCOMPARE(ui::applicationTitle(), u("免驗"));
            QVERIFY(window.readOnly());
            auto* query = window.findChild<QToolButton*>(u("tbbEnterQuery"));
            QVERIFY(query);
            QVERIFY(!query->isHidden());
            QVERIFY(!query->isEnabled());  // no data core is bound: the built-in buttons do nothing
            QVERIFY(!window.servers().empty());
            // Parameter 1 contains TEST, so the test servers apply and the fixed one stands first.
            QCOMPARE(window.servers().front(), Big5String::ascii("ap-test.example.org"));
        }
        // The title belongs to the process and not to the window, so it is emptied again for the
        // tests that follow.
        ui::setApplicationTitle(QString());
        const std::string log = readBytes(std::filesystem::path(dir.path().toStdString()) / "Action.Log");
        QVERIFY2(log.find(b5("動作: 程式執行 (ParamStr: ").bytes()) != std::string::npos, log.c_str());
        // The bare name has become the full path, and parameter 2 is three stars.
        QVERIFY(log.find("(ParamStr: " + program.string() + " TESTLINK *** ") != std::string::npos);
        QVERIFY(log.find("pa55word") == std::string::npos);
        QVERIFY(log.find(b5("動作: 程式結束").bytes()) != std::string::npos);
        QVERIFY(log.find("\r\n") != std::string::npos);
    }

    void selectedTabCaptionDrawnInBlue() {
        auto* tabs = rig->find<QTabWidget>("HpageControl1");
        QTabBar* bar = tabs->tabBar();
        auto bluePixels = [bar](int tab) {
            const QImage image = bar->grab().toImage();
            const QRect r = bar->tabRect(tab);
            // The picture is in device pixels while the tab's rectangle is in logical ones. At a
            // ratio of 2 a tab from 100 to 180 lies at 200 to 360 in the picture.
            const qreal ratio = image.devicePixelRatio();
            int n = 0;
            for (int y = int(r.top() * ratio); y < int(r.bottom() * ratio); ++y) {
                for (int x = int(r.left() * ratio); x < int(r.right() * ratio); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Counts strongly blue pixels. Soft edges of letters blend into the background
                    // and fall outside, so the count is lower than the drawn area.
                    n += c.blue() > 200 && c.red() < 80 && c.green() < 80;
                }
            }
            return n;
        };
        // A low threshold, because the number depends on the font; the other tabs must have none
        // at all.
        QVERIFY(bluePixels(0) > 20);
        QCOMPARE(bluePixels(2), 0);
        tabs->setCurrentIndex(2);  // the drawing follows the change of tab
        QVERIFY(bluePixels(2) > 20);
        QCOMPARE(bluePixels(0), 0);
    }

    void qtFiltersIgnoreLetterCase() {
#ifdef Q_OS_WIN
        // Windows matches names in any case; its dialog appends the pattern's
        // extension to a name typed without one, so the pattern stays plain.
        QCOMPARE(ui::qtNameFilters("KVA Files [*.KVA]|*.KVA|XML Files [*.XML]|*.XML"),
                 (QStringList{u("KVA Files [*.KVA] (*.KVA)"), u("XML Files [*.XML] (*.XML)")}));
#else
        // The filter text is a list of pairs, description and pattern, split by upright bars. Qt
        // compares names by exact letters on such systems, so each letter of the extension becomes
        // a pair in brackets: KVA turns into [Kk][Vv][Aa], which also finds case.kva.
        QCOMPARE(ui::qtNameFilters("KVA Files [*.KVA]|*.KVA|XML Files [*.XML]|*.XML"),
                 (QStringList{u("KVA Files [*.KVA] (*.[Kk][Vv][Aa])"), u("XML Files [*.XML] (*.[Xx][Mm][Ll])")}));
#endif
    }
};

// Supplies main with a QApplication, which the widgets need before the first one is made. The moc
// file is included after it because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
