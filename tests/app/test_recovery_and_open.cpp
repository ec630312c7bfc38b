// Keyed work that survives a run that did not close (the recovery file), and
// files opened without the dialog: given at start, dropped on the window,
// chosen from the recent files.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "app/recovery_file.h"
#include "app/ui/main_window.h"
#include "casefile/case_file.h"
#include "framework/ui/user_settings.h"
#include "model/applicant_memory.h"
#include "model/main_screen.h"
#include "model/unsaved_changes.h"
#include "tests/support/files.h"
#include "tests/support/window_rig.h"

using namespace kva;
using namespace kva::test;

namespace {

// One run of the program: its own screen and window over a shared folder, the
// recovery file in it.
struct Run {
    // Takes the shared folder and starts a window in it as a program start would. Two Runs over
    // one folder, one after the other, stand for a run and the next start; two alive together
    // stand for two open windows.
    explicit Run(const std::filesystem::path& folder) : memory(folder / "VEXAAPP.ini"), screen(prompts, &memory) {
        ui::BaseWindowOptions options;
        options.arguments = {"kva"};
        options.programFile = QCoreApplication::applicationFilePath().toStdString();
        options.listenSetAp = false;
        // Must stay the same path as recovery() in the test class, which looks for the file on
        // disk.
        options.recoveryFile = folder / "state" / "recovery.kvr";
        window = std::make_unique<ui::MainWindow>(screen, options);
        window->show();
        // Startup ends here without the recovery question. Tests call offerRecovery() themselves,
        // so they can script the answer first.
        window->finishStartup();
    }
    // Builds the case file bytes straight from the screen's record and grid, with no save and no
    // prompt, so two runs can be compared byte for byte without touching the unsaved state.
    std::string caseFile(CaseKind k) const {
        return BuildCaseFile(screen.record(k), screen.gridFor(k)).bytes().bytes();
    }

    // Declaration order matters: screen is constructed from prompts and memory, and window from
    // screen. Members are destroyed in reverse, so the window goes first, while what it refers to
    // is still alive.
    ScriptedPrompts prompts;
    ApplicantMemory memory;
    MainScreen screen;
    std::unique_ptr<ui::MainWindow> window;
};

// A case keyed on the first tab, with two product lines, and a reason on the third.
void keyCases(MainScreen& s) {
    s.showTab(CaseKind::Exemption);
    // This number comes back in closingKeepsTheFileOnlyWhenTheSessionEnds as ID=12345678 in
    // VEXAAPP.ini; change both together.
    s.setText(Control::Edit4, Big5String::ascii("12345678"));
    s.setText(Control::Edit1, b5("測試股份有限公司"));
    s.setText(Control::Edit2, b5("台北市重慶南路一段1號"));
    s.setChecked(Control::RadioButton2, true);
    ProductGrid& g = s.grid(GridKind::ExemptionProducts);
    g.setRowCount(2);
    const char* cells[] = {"1", "8471300000", "筆記型電腦", "X1", "T480", "2", "PCS"};
    // Rows are filled from 1, where gridCells() below starts reading too. Both lines get the same
    // seven cells.
    for (int c = 0; c < 7; ++c) {
        g.setCell(c, 1, b5(cells[c]));
        g.setCell(c, 2, b5(cells[c]));
    }
    // Extension is shown last and stays the current tab; the recovery test expects the next run to
    // come back on it.
    s.showTab(CaseKind::Extension);
    s.setText(Control::Kv3Edit9, Big5String::ascii("AB"));
    s.setText(Control::Kv3Edit10, Big5String::ascii("9"));
    s.setText(Control::Kv3Edit11, Big5String::ascii("3"));
    s.setText(Control::Kv3Edit12, Big5String::ascii("12345"));
    s.setText(Control::Kv3Edit1, b5("展延公司"));
    // Two lines joined by CR LF, so the comparison of case files also covers a line break inside a
    // value.
    s.setText(Control::Kv3Memo1, b5("第一行\r\n第二行"));
}

}  // namespace

// Qt Test runs the private slots as tests, calling a slot once per row of the _data slot that
// shares its name, with init() before each call. The tests share no folder and no settings.
class RecoveryAndOpenTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it; the replaced QTemporaryDir removes its folder
    // with whatever the last test left there.
    std::unique_ptr<QTemporaryDir> dir;
    std::filesystem::path folder() const { return dir->path().toStdString(); }
    // The file used by a window that runs alone. A second window running beside it writes another
    // one, given by ownRecoveryFile().
    std::filesystem::path recovery() const { return folder() / "state" / "recovery.kvr"; }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // The recent files live in the user settings, outside the temporary folder, so a new
        // folder alone would let one test's list reach the next.
        framework::ui::userSettings().clear();
    }

    void keyedWorkComesBackAfterARunThatDidNotClose() {
        std::map<CaseKind, std::string> keyed;
        {
            Run first(folder());
            first.window->offerRecovery();  // nothing to offer at the first start
            QVERIFY(first.prompts.shown.empty());
            keyCases(first.screen);
            // Called directly, so the file is on disk at a known moment, before the run is torn
            // down.
            first.window->updateRecovery();
            QVERIFY(std::filesystem::exists(recovery()));
#ifndef _WIN32
            // Windows keeps it private by the folder's access list (the user's LocalAppData).
            struct stat st {};
            QCOMPARE(::stat(recovery().c_str(), &st), 0);
            // The mask drops the file type bits of st_mode; 0600 leaves reading and writing to the
            // owner alone.
            QCOMPARE(st.st_mode & 0777, 0600u);
#endif
            // Taken while the first run is alive, since its screen goes away with the scope and
            // the second run needs something to be measured against.
            for (CaseKind k : {CaseKind::Exemption, CaseKind::Extension}) {
                keyed[k] = first.caseFile(k);
            }
            // The run ends without its closing steps (a kill): the window is
            // torn down, never closed.
        }
        QVERIFY(std::filesystem::exists(recovery()));

        Run second(folder());
        // The answer has to be in place before offerRecovery(), which asks during the call.
        second.prompts.answers = {Answer::Yes};
        second.window->offerRecovery();
        // Exactly one message: the question was asked once and putting the work back reported no
        // trouble.
        QCOMPARE(second.prompts.messages(), std::vector<std::string>{kRecoveryQuestion});
        for (const auto& [kind, bytes] : keyed) {
            // Decoded from Big5 to UTF-8 on both sides, so that a mismatch prints as readable
            // text.
            QCOMPARE(QString::fromStdString(big5::toUtf8(Big5String(second.caseFile(kind)))),
                     QString::fromStdString(big5::toUtf8(Big5String(bytes))));
            QVERIFY(second.window->unsavedChanges().isDirty(kind));  // put back, not saved
        }
        QCOMPARE(second.screen.currentKind(), CaseKind::Extension);
        // Looks at the widget itself: the values must reach the window, not just the screen model.
        QCOMPARE(second.window->findChild<QLineEdit*>(u("Kv3Edit1"))->text(), u("展延公司"));

        // Saving one tab keeps the file for the other; clearing that one removes it.
        second.screen.showTab(CaseKind::Exemption);
        // keyCases() leaves these three fields empty. They are filled before the save; if the save
        // is refused, the check below prints the last message shown.
        second.screen.setText(Control::Edit3, Big5String::ascii("02-23456789"));
        second.screen.setText(Control::Kv1Connect, b5("王小明"));
        second.screen.setText(Control::MaskEdit1, Big5String::ascii("AB12CD34EF56GH78"));
        // Given without an extension; the save is expected to add the one of the shown tab, so
        // "case" becomes case.KVA.
        second.prompts.saveFiles.push_back(folder() / "case");
        second.window->SpeedButton3Click();
        QVERIFY2(std::filesystem::exists(folder() / "case.KVA"),
                 second.prompts.messages().empty() ? "not saved" : second.prompts.messages().back().c_str());
        // No updateRecovery() call comes between the save and this read: the save itself must have
        // rewritten the file, dropping the Exemption tab from it.
        const std::optional<Recovery> left = parseRecovery(readBytes(recovery()));
        QVERIFY(left);
        QCOMPARE(left->tabs.size(), size_t(1));
        QCOMPARE(left->tabs[0].kind, CaseKind::Extension);
        // SpeedButton1Click() works on the shown tab, so Extension is brought up first. With no
        // unsaved tab left, the file has to disappear, not stay behind empty.
        second.screen.showTab(CaseKind::Extension);
        second.window->SpeedButton1Click();
        QVERIFY(!std::filesystem::exists(recovery()));
    }

    // Every control of every tab keyed, the product windows' buttons as a load
    // leaves them, the run killed: the next start puts back every value and
    // every button's state as they were shown, what a save would not write too.
    void everyControlOfEveryTabComesBackAsShown() {
        // Copies of the first run's state, which outlive its screen; entry i of before belongs to
        // the control numbered i.
        std::vector<ControlState> before;
        std::vector<ProductWindowState> windowsBefore;
        std::vector<std::vector<std::string>> gridsBefore;
        // Flattens the cells of a grid row by row from row 1. The number of rows is compared along
        // with them, as a missing row makes the list shorter.
        auto gridCells = [](const MainScreen& s) {
            std::vector<std::vector<std::string>> out;
            for (GridKind g : {GridKind::ExemptionProducts, GridKind::WriteOffProducts, GridKind::UseChangeProducts}) {
                std::vector<std::string> cells;
                const ProductGrid& grid = s.grid(g);
                for (int r = 1; r <= grid.dataRowCount(); ++r) {
                    for (int c = 0; c < grid.columnCount(); ++c) {
                        cells.push_back(big5::toUtf8(grid.cell(c, r)));
                    }
                }
                out.push_back(std::move(cells));
            }
            return out;
        };
        {
            Run first(folder());
            first.window->offerRecovery();
            MainScreen& s = first.screen;
            // Runs on across the tabs and counts controls of all types, so the texts differ from
            // field to field before cutting: the 12th control, if an edit, gets V12K.
            int n = 0;
            for (CaseKind kind : kAllKinds) {
                s.showTab(kind);
                for (const ControlInfo& info : controlsOn(kind)) {
                    ++n;
                    switch (info.type) {
                        case ControlType::Edit: {
                            std::string v = std::string(1, 'V').append(std::to_string(n)).append(1, 'K');
                            // Text longer than the field allows is cut first: V12K with a
                            // maxLength of 3 becomes V12. A maxLength of 0 is taken as no limit.
                            if (info.maxLength > 0 && static_cast<int>(v.size()) > info.maxLength) {
                                v.resize(static_cast<std::size_t>(info.maxLength));
                            }
                            // A read-only edit is given its own text back, so it keeps the value
                            // the program put there.
                            s.setText(info.control, info.readOnly ? s.text(info.control) : Big5String::ascii(v));
                            break;
                        }
                        case ControlType::MaskEdit:
                            s.setText(info.control, Big5String::ascii("AB12CD34EF56GH78"));
                            break;
                        case ControlType::Memo: s.setText(info.control, b5("第一行\r\n第二行")); break;
                        case ControlType::RadioGroup: s.setItemIndex(info.control, 1); break;
                        case ControlType::CheckBox: s.setChecked(info.control, true); break;
                        case ControlType::RadioButton:
                            // One radio button is chosen and the others are left as that choice
                            // leaves them; their states are compared after the recovery as well.
                            if (info.control == Control::RadioButton3) {
                                s.setChecked(info.control, true);
                            }
                            break;
                    }
                }
                ProductGrid& g = s.gridFor(kind);
                g.setRowCount(3);
                // Row 1 holds the column's number, so a value put back in the wrong column shows
                // up; row 2 holds the same Big5 text throughout.
                for (int c = 0; c < g.columnCount(); ++c) {
                    g.setCell(c, 1, Big5String::ascii(std::to_string(c + 1)));
                    g.setCell(c, 2, b5("品名"));
                }
                // The product windows' delete buttons, as loading lines leaves them.
                const ProductWindowId id = MainScreen::windowOf(kind);
                s.window(id).setEnabled(ProductButton::Delete, true);
                s.window(id).setEnabled(ProductButton::DeleteAll, true);
                // The two buttons were changed on the window's state directly; this call tells the
                // screen about both at once.
                s.windowChanged(id);
            }
            s.showTab(CaseKind::UseChange);
            first.prompts.shown.clear();
            first.window->updateRecovery();
            // Read after the file was written, with no keying in between, so the snapshot is the
            // state the file has to bring back.
            for (int i = 0; i < kControlCount; ++i) {
                before.push_back(s.state(static_cast<Control>(i)));
            }
            // The order is relied on below, where the list is indexed by the ProductWindowId
            // value: FormDetail must be 0 and NewDetail 1.
            windowsBefore = {s.window(ProductWindowId::FormDetail), s.window(ProductWindowId::NewDetail)};
            gridsBefore = gridCells(s);
            // Killed: torn down without a closing step.
        }
        Run second(folder());
        second.prompts.answers = {Answer::Yes};
        second.window->offerRecovery();
        QCOMPARE(second.prompts.messages(), std::vector<std::string>{kRecoveryQuestion});
        const MainScreen& s = second.screen;
        QCOMPARE(s.currentKind(), CaseKind::UseChange);
        for (int i = 0; i < kControlCount; ++i) {
            const Control c = static_cast<Control>(i);
            const ControlState& was = before[static_cast<std::size_t>(i)];
            const ControlState& now = s.state(c);
            const QByteArray name = controlName(c);
            QVERIFY2(now.text == was.text, name + ": " + QByteArray::fromStdString(big5::toUtf8(now.text)) +
                                               " != " + QByteArray::fromStdString(big5::toUtf8(was.text)));
            QVERIFY2(now.itemIndex == was.itemIndex && now.checked == was.checked, name);
            // Enabling, colour and length limit can follow from other controls' values, so
            // restoring the texts in an unlucky order could leave them different though the texts
            // agree.
            QVERIFY2(now.enabled == was.enabled && now.colour == was.colour && now.maxLength == was.maxLength, name);
            // What the widget shows, too.
            if (auto* edit = qobject_cast<QLineEdit*>(second.window->widget(c)); edit && !was.text.empty()) {
                QVERIFY2(edit->isEnabled() == was.enabled, name);
            }
        }
        for (ProductWindowId id : {ProductWindowId::FormDetail, ProductWindowId::NewDetail}) {
            const ProductWindowState& was = windowsBefore[static_cast<std::size_t>(id)];
            QVERIFY(s.window(id).enabled == was.enabled);
            QCOMPARE(s.window(id).visibleGrid, was.visibleGrid);
        }
        QVERIFY(gridCells(s) == gridsBefore);
        // Recovered work still counts as unsaved; otherwise it could be lost on closing without a
        // question.
        QVERIFY(second.window->unsavedChanges().anyDirty());
    }

    void theQuestionAnsweredNoLeavesTheScreenAlone() {
        {
            Run first(folder());
            first.window->offerRecovery();
            keyCases(first.screen);
            first.window->updateRecovery();
        }
        Run second(folder());
        second.prompts.answers = {Answer::No};
        second.window->offerRecovery();
        QCOMPARE(second.prompts.messages(), std::vector<std::string>{kRecoveryQuestion});
        QVERIFY(!second.window->unsavedChanges().anyDirty());
        QVERIFY(second.screen.text(Control::Edit1).empty());
        // A No gives the work up for good: the file is removed, so the following start has nothing
        // to offer.
        QVERIFY(!std::filesystem::exists(recovery()));
    }

    // A file that cannot be read is moved aside whole, the user is told where,
    // and the run goes on with an empty screen; the next start meets nothing.
    void aFileThatCannotBeReadIsSetAsideAndTheUserTold_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unknown tab") << QByteArray("KVA recovery 1\r\nshown TabSheet9\r\n");
        // The size is 2^64 - 2. Adding the 2 bytes of the closing CR LF gives 0 in 64 bits, so a
        // length check that adds before it compares would accept it.
        QTest::newRow("size that wraps") << QByteArray(
            "KVA recovery 1\r\nshown TabSheet1\r\ntab TabSheet1 18446744073709551614\r\nxx");
        // The framing is right, with 4 counting the bytes of abcd, so this row gets past the size
        // check and has to fail on the content.
        QTest::newRow("a tab that is no case file")
            << QByteArray("KVA recovery 1\r\nshown TabSheet1\r\ntab TabSheet2 4\r\nabcd\r\n");
    }
    void aFileThatCannotBeReadIsSetAsideAndTheUserTold() {
        QFETCH(QByteArray, bytes);
        const std::string kept = bytes.toStdString();
        // No run has been here yet, so the state folder does not exist and the write would fail
        // without it.
        std::filesystem::create_directories(recovery().parent_path());
        writeBytes(recovery(), kept);
        {
            Run second(folder());
            // Allows for a question coming before the file is found to be bad. The checks
            // therefore look at the last message, not at the number of messages.
            second.prompts.answers = {Answer::Yes};
            second.window->offerRecovery();
            const std::vector<std::string> shown = second.prompts.messages();
            QVERIFY(!shown.empty());
            QVERIFY2(shown.back().find("已保留為") != std::string::npos, shown.back().c_str());
            QVERIFY(!second.window->unsavedChanges().anyDirty());
        }
        std::vector<std::filesystem::path> aside;
        for (const auto& e : std::filesystem::directory_iterator(recovery().parent_path())) {
            // rfind with position 0 matches only at the start of the name, which makes it a prefix
            // test; the rest of the name may vary.
            if (e.path().filename().string().rfind("recovery.kvr.bad-", 0) == 0) {
                aside.push_back(e.path());
            }
        }
        QCOMPARE(aside.size(), size_t(1));
        // Moved aside unchanged, byte for byte, so nothing of the user's work is lost by the
        // refusal.
        QCOMPARE(readBytes(aside.front()), kept);
        QVERIFY(!std::filesystem::exists(recovery()));
        Run third(folder());
        third.window->offerRecovery();
        QVERIFY(third.prompts.shown.empty());
    }

    // The session ends (log-out, shutdown) while the question is open: the
    // file is neither answered nor emptied, and is offered again next time.
    void theSessionEndingDuringTheQuestionKeepsTheFile() {
        {
            Run first(folder());
            first.window->offerRecovery();
            keyCases(first.screen);
            first.window->updateRecovery();
        }
        const std::string before = readBytes(recovery());
        QVERIFY(!before.empty());
        Run second(folder());
        // Records the question through the base class and ignores the scripted answer. It returns
        // false, the same value as a No, which in the test above removes the file; the window must
        // therefore tell the two apart by the session having ended.
        struct EndsDuringQuestion : ScriptedPrompts {
            ui::MainWindow* window = nullptr;
            bool askYesNo(const std::string& m) override {
                ScriptedPrompts::askYesNo(m);
                window->endSession();  // the signal arrives while the box is open
                return false;          // the box goes away unanswered
            }
        } prompts;
        prompts.window = second.window.get();
        // Run built its screen on its own prompts; this swaps them before the question is asked.
        second.screen.setPrompts(prompts);
        second.window->offerRecovery();
        QCOMPARE(prompts.messages(), std::vector<std::string>{kRecoveryQuestion});
        // endSession() writes recovery files elsewhere, so this also shows that it did not replace
        // the kept work with the still empty screen.
        QCOMPARE(readBytes(recovery()), before);
    }

    // Two windows at once: neither is offered, nor writes, the other's file. A
    // later start is offered only the file of a window that is gone.
    void eachRunningWindowOwnsItsRecoveryFile() {
        // Stays alive to the end of the test, so recovery.kvr belongs to a running window when the
        // second and third start.
        Run first(folder());
        first.window->offerRecovery();
        keyCases(first.screen);
        first.window->updateRecovery();
        const std::string firstBytes = readBytes(recovery());
        QVERIFY(!firstBytes.empty());
        std::filesystem::path secondFile;
        {
            Run second(folder());
            // Scripted in case a question comes; the empty message list below proves that none
            // does.
            second.prompts.answers = {Answer::No};
            second.window->offerRecovery();
            QCOMPARE(second.prompts.messages(), std::vector<std::string>{});
            second.screen.setText(Control::Edit1, b5("第二個視窗"));
            second.window->updateRecovery();
            secondFile = second.window->ownRecoveryFile();
            QVERIFY(secondFile != first.window->ownRecoveryFile());
            QVERIFY(std::filesystem::exists(secondFile));
            QCOMPARE(readBytes(recovery()), firstBytes);
            // The second window is killed: torn down without its closing steps.
        }
        Run third(folder());
        third.prompts.answers = {Answer::Yes};
        third.window->offerRecovery();
        QCOMPARE(third.prompts.messages(), std::vector<std::string>{kRecoveryQuestion});
        QCOMPARE(text(third.screen, Control::Edit1), std::string("第二個視窗"));
        QCOMPARE(readBytes(recovery()), firstBytes);  // the running first window's, untouched
        // The recovered work is already in the third window's own file, with no updateRecovery()
        // call here, so a kill right after the recovery would not lose it.
        QVERIFY(parseRecovery(readBytes(third.window->ownRecoveryFile())));
    }

    void closingKeepsTheFileOnlyWhenTheSessionEnds_data() {
        QTest::addColumn<bool>("sessionEnds");
        QTest::newRow("the user closes") << false;
        QTest::newRow("the session ends") << true;
    }
    void closingKeepsTheFileOnlyWhenTheSessionEnds() {
        QFETCH(bool, sessionEnds);
        Run run(folder());
        run.window->offerRecovery();
        keyCases(run.screen);
        bool ended = false;
        // Sender and receiver are on one thread, so the slot runs inside endSession() and ended is
        // set by the time it returns.
        connect(run.window.get(), &ui::MainWindow::sessionEnded, this, [&] { ended = true; });
        if (sessionEnds) {
            // No updateRecovery() comes before it: the session end itself must write the keyed
            // work.
            run.window->endSession();
            QVERIFY(ended);
            QVERIFY(run.prompts.shown.empty());  // no question can be asked
            QVERIFY(std::filesystem::exists(recovery()));
            const std::optional<Recovery> kept = parseRecovery(readBytes(recovery()));
            QVERIFY(kept);
            // Two tabs, as keyCases() fills Exemption and Extension.
            QCOMPARE(kept->tabs.size(), size_t(2));
            // The applicant keyed in Edit4 is stored at the session end too, not just on a normal
            // close.
            QVERIFY(readBytes(folder() / "VEXAAPP.ini").find("ID=12345678") != std::string::npos);
        } else {
            // Puts a file on disk first; otherwise its absence after closing would prove nothing.
            run.window->updateRecovery();
            run.prompts.answers = {Answer::Yes};
            QVERIFY(run.window->close());
            QVERIFY(!std::filesystem::exists(recovery()));
        }
    }

    // At a session end no one answers: a store that fails (a memory file whose
    // Total is no number) opens no box; its message goes to the log.
    void aFailingCloseStepAtTheSessionEndAsksNothing() {
        // Written before Run is constructed, so that its ApplicantMemory meets the bad Total.
        writeBytes(folder() / "VEXAAPP.ini", "[BasicInfo]\r\nTotal=abc\r\n");
        Run run(folder());
        run.window->offerRecovery();
        keyCases(run.screen);
        // The log's length before the session end; cutting that much off later leaves what
        // endSession() added, as long as the log is only appended to.
        const std::size_t logBefore = readBytes(run.window->actionLog().file()).size();
        run.prompts.shown.clear();  // the look-up while keying told the user, who was there
        run.window->endSession();
        QCOMPARE(run.prompts.messages(), std::vector<std::string>{});
        // The failed store must not stop the later steps: the recovery file is still written and
        // can be parsed.
        QVERIFY(parseRecovery(readBytes(recovery())));
        const std::string added = readBytes(run.window->actionLog().file()).substr(logBefore);
        QVERIFY2(added.find("Total") != std::string::npos, added.c_str());
    }

    // A file given at start, dropped or picked from the recent files loads on
    // the tab its extension names, as the load command would.
    void filesOpenedWithoutTheDialog_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("given at start") << u("start");
        QTest::newRow("dropped") << u("drop");
        QTest::newRow("recent file") << u("recent");
    }
    void filesOpenedWithoutTheDialog() {
        QFETCH(QString, how);
        std::string reasonFile;
        {
            // A separate run makes the file's bytes, so that the run under test starts with an
            // empty screen and no unsaved work.
            Run keyed(folder());
            keyCases(keyed.screen);
            reasonFile = keyed.caseFile(CaseKind::Extension);
        }
        const std::filesystem::path file = folder() / "reason.KVE";
        writeBytes(file, reasonFile);
        Run run(folder());
        // The start tab differs from the one .KVE stands for, so ending on Extension proves that
        // opening the file changed the tab.
        QVERIFY(run.screen.currentKind() == CaseKind::Exemption);
        if (how == u("start")) {
            run.window->openFile(file);
        } else if (how == u("drop")) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
            // Qt delivers a drop only after the enter event was accepted. Both events are sent by
            // hand here, so the acceptance has to be checked explicitly.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(run.window.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(run.window.get(), &drop);
            // Lets anything the drop handler posted to the event loop run before the results are
            // checked.
            QCoreApplication::processEvents();
        } else {
            // Stored as Qt names files, with "/"; shown as the system names them.
            const QString stored = QDir::fromNativeSeparators(QString::fromStdString(file.string()));
            framework::ui::userSettings().setValue(QStringLiteral("recentFiles"), QStringList{stored});
            auto* load = run.window->findChild<QToolButton*>(u("SpeedButton2"));
            QMenu* menu = load->menu();
            QVERIFY(menu);
            // The list was stored after the window was built, so the menu has to be filled when it
            // is about to show. Emitting the signal does that without opening a popup.
            emit menu->aboutToShow();
            QCOMPARE(menu->actions().size(), 1);
            const QString shown = menu->actions().front()->text();
            // The "&1" makes the digit the entry's shortcut key in the menu.
            QCOMPARE(shown, u("&1 ") + QDir::toNativeSeparators(stored));
#ifdef Q_OS_WIN
            QVERIFY2(!shown.contains(QLatin1Char('/')), qPrintable(shown));
#endif
            menu->actions().front()->trigger();
        }
        QCOMPARE(run.prompts.messages(), std::vector<std::string>{});
        QCOMPARE(run.screen.currentKind(), CaseKind::Extension);
        // Loading the file and building it again from the screen gives the same bytes, so nothing
        // was dropped or altered on the way in.
        QCOMPARE(run.caseFile(CaseKind::Extension), reasonFile);
        QVERIFY(!run.window->unsavedChanges().anyDirty());
        // cleanPath() brings both names to one form before comparing, so a difference in
        // separators does not count.
        QCOMPARE(QDir::cleanPath(ui::MainWindow::recentFiles().front()),
                 QDir::cleanPath(QString::fromStdString(file.string())));
    }

    void aFileOfAnotherKindGetsTheFormatMessage() {
        Run run(folder());
        const std::filesystem::path file = folder() / "other.KVW";
        writeBytes(file, "not a case\r\n");
        run.window->openFile(file);
        // The extension alone picks the tab: .KVW leads to WriteOff even though the content is
        // then refused.
        QCOMPARE(run.screen.currentKind(), CaseKind::WriteOff);
        QCOMPARE(run.prompts.messages(), std::vector<std::string>{kFormatErrorMessage});
    }

    void recentFilesKeepTheLastEightNewestFirst() {
        Run run(folder());
        for (int i = 0; i < 10; ++i) {
            const std::filesystem::path file = folder() / ("case" + std::to_string(i) + ".KVA");
            writeBytes(file, "x\r\n");  // refused as a case file, but still not in the list
            // Each click on the load button takes its file from this script in place of the
            // dialog.
            run.prompts.openFiles.push_back(file);
            run.window->SpeedButton2Click();
        }
        QVERIFY(ui::MainWindow::recentFiles().isEmpty());  // refused files are not remembered
        std::string valid;
        {
            Run keyed(folder());
            keyCases(keyed.screen);
            valid = keyed.caseFile(CaseKind::Exemption);
        }
        // Overwrites the same ten names with a valid case, so the content is what now lets them
        // into the list.
        for (int i = 0; i < 10; ++i) {
            const std::filesystem::path file = folder() / ("case" + std::to_string(i) + ".KVA");
            writeBytes(file, valid);
            run.window->openFile(file);
        }
        const QStringList recent = ui::MainWindow::recentFiles();
        // Of case0 to case9 the two opened first fall off, leaving case9 at the front and case2 at
        // the back.
        QCOMPARE(recent.size(), 8);
        QVERIFY(recent.front().endsWith(u("case9.KVA")));
        QVERIFY(recent.back().endsWith(u("case2.KVA")));
#ifndef _WIN32
        // The names of the user's files are the user's alone.
        const QString settingsFile = framework::ui::userSettings().fileName();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(settingsFile).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
#endif
    }

    // A list written by something else is read no further than the menu shows.
    void aCraftedRecentListShowsAtMostEight() {
        QStringList crafted;
        for (int i = 0; i < 10003; ++i) {
            // Even places hold a name and odd ones an empty string. If empty entries took up a
            // place, the first eight would yield just four names: case0, case2, case4 and case6.
            crafted << (i % 2 ? QString() : QStringLiteral("/x/case%1.KVA").arg(i));
        }
        framework::ui::userSettings().setValue(QStringLiteral("recentFiles"), crafted);
        Run run(folder());
        QCOMPARE(ui::MainWindow::recentFiles().size(), 8);
        // In Qt a null string equals an empty one, so this rules out both.
        QVERIFY(!ui::MainWindow::recentFiles().contains(QString()));
        QMenu* menu = run.window->findChild<QToolButton*>(u("SpeedButton2"))->menu();
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 8);
    }
};

// Supplies main() with the application object that the windows need. The class is declared in a
// .cpp file, so its moc output has to be included below it.
QTEST_MAIN(RecoveryAndOpenTest)
#include "test_recovery_and_open.moc"
