// The save and load commands, answered through ScriptedPrompts.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "casefile/case_commands.h"
#include "casefile/case_file.h"
#include "model/applicant_memory.h"
#include "model/entry_rules.h"
#include "model/main_screen.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "tests/support/case_support.h"

namespace kva {
namespace {

using test::ascii;
using test::b5;

// A screen with its own applicant memory in a scratch folder.
struct Fixture {
    // The order of the members matters: memory takes its path from dir, and screen takes prompts
    // and the address of memory. They are destroyed in reverse, so the folder goes last.
    test::ScratchDir dir;
    ScriptedPrompts prompts;
    ApplicantMemory memory{dir / "VEXAAPP.ini"};
    MainScreen screen{prompts, &memory};

    // Reads the file anew on every call, so it sees what was written to disk and not what the
    // memory object holds. Nothing comes back if the file cannot be read or has no such entry.
    std::optional<Big5String> storedName(int entry = 1) const {
        auto ini = platform::IniFile::read(memory.path());
        return ini ? ini->value("APPLY_DATA" + std::to_string(entry), "NAME") : std::nullopt;
    }
    bool applicantStored() const { return std::filesystem::exists(memory.path()); }
};

TEST(SaveCommand, RequiredFieldsAreCheckedInOrderOneMessageAtATime) {
    struct Step {
        std::function<void(MainScreen&)> key;
        const char* message;  // the one message the next save shows; nullptr: it saves
    };
    // The steps add up on one screen: each fills just what the message before it asked for, so the
    // next message shows which check comes next. The first step keys nothing. A single space is
    // enough for the address. Choosing RadioButton4 as the use brings a further demand, the
    // assembled product, which RadioButton6 meets.
    const std::vector<Step> exemption = {
        {[](MainScreen&) {}, "申請人為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Edit1, ascii("N")); }, "申請人統一編號為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setItemIndex(Control::RadioGroup1, 1); }, "申請人身份證號為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Edit4, ascii("A1")); }, "申請人住址為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Edit2, ascii(" ")); }, "申請人聯絡電話為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Edit3, ascii("T")); }, "連絡人為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Kv1Connect, ascii("C")); }, "進口報單號碼為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setItemIndex(Control::Kv1RadioGroup, 1); }, "用途必須勾選一項!!"},
        {[](MainScreen& s) { s.setChecked(Control::RadioButton4, true); }, "組裝後產品必須輸入!!"},
        {[](MainScreen& s) { s.setChecked(Control::RadioButton6, true); }, nullptr},
    };
    // The notice number is made of four boxes, Kv2Edit9 to Kv2Edit12, and its message is expected
    // until none of them is empty; hence the same text three times in a row.
    const std::vector<Step> writeOff = {
        {[](MainScreen& s) { s.setText(Control::Kv2Edit1, ascii("N")); }, "免驗通知單為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Kv2Edit9, ascii("A")); }, "免驗通知單為必須輸入欄位!!"},
        {[](MainScreen& s) {
             // Both middle parts at once, which leaves the last part as the only empty one.
             s.setText(Control::Kv2Edit10, ascii("1"));
             s.setText(Control::Kv2Edit11, ascii("1"));
         },
         "免驗通知單為必須輸入欄位!!"},
        // Short parts are no reason to refuse; only empty ones are.
        {[](MainScreen& s) { s.setText(Control::Kv2Edit12, ascii("123")); }, "申請人統一編號為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Kv2Edit4, ascii("1")); }, "申請人住址為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Kv2Addr, ascii("A")); }, "申請人聯絡電話為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Kv2tel, ascii("T")); }, "連絡人為必須輸入欄位!!"},
        {[](MainScreen& s) { s.setText(Control::Kv2Connect, ascii("C")); }, nullptr},
    };
    for (const auto& [kind, steps] : {std::pair{CaseKind::Exemption, exemption}, {CaseKind::WriteOff, writeOff}}) {
        Fixture f;
        f.screen.showTab(kind);
        for (const Step& step : steps) {
            step.key(f.screen);
            // Keeps only the messages of the save that follows, as the prompts gather them over
            // all steps.
            f.prompts.shown.clear();
            RunSaveCommand(f.screen);  // every save dialog is cancelled
            if (step.message) {
                // Comparing the whole list also proves that no second message came, although
                // several fields are still empty at the early steps.
                ASSERT_EQ(f.prompts.messages(), std::vector<std::string>{step.message}) << kindName(kind);
                EXPECT_EQ(f.prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
                // A refusal comes before the save dialog and before the applicant is remembered.
                EXPECT_TRUE(f.prompts.dialogs.empty()) << step.message;
                EXPECT_FALSE(f.applicantStored()) << step.message;
            } else {
                EXPECT_TRUE(f.prompts.shown.empty()) << kindName(kind);
                // One dialog over all the steps: the refused saves opened none.
                EXPECT_EQ(f.prompts.dialogs.size(), 1u);
            }
        }
    }
}

TEST(SaveCommand, DialogPresetsPerKind) {
    // In the order of kFixtureCases, as i moves on with each case; a case added or moved there
    // must be added or moved here.
    const char* filters[] = {"KVA Files [*.KVA]|*.KVA", "KVW Files [*.KVW]|*.KVW", "KVE Files [*.KVE]|*.KVE",
                             "KVU Files [*.KVU]|*.KVU"};
    int i = 0;
    for (const test::FixtureCase& c : test::kFixtureCases) {
        Fixture f;
        f.screen.showTab(c.kind);
        c.key(f.screen);
        RunSaveCommand(f.screen);
        ASSERT_EQ(f.prompts.dialogs.size(), 1u) << c.file;
        const FileDialogRequest& d = f.prompts.dialogs[0];
        EXPECT_EQ(d.initialDirectory, platform::driveC());
        EXPECT_EQ(d.fileName, "TWKVA000");
        // fileExtension includes the dot and the dialog's setting does not: ".KVA" becomes "KVA".
        EXPECT_EQ(d.defaultExtension, std::string(fileExtension(c.kind)).substr(1));
        EXPECT_EQ(d.filter, filters[i++]);
        // Cancelling the dialog writes nothing but still remembers the applicant.
        EXPECT_TRUE(f.applicantStored()) << c.file;
    }
}

// After a load or a save the save dialog starts beside that file, with its name.
TEST(SaveCommand, DialogStartsWhereTheLastFileWasLoadedOrSaved) {
    // Four dialogs open in turn: 0 is the load, 1 the save that writes, 2 the cancelled save and 3
    // the cancelled load. Each is checked for what the one before it left behind.
    Fixture f;
    f.screen.showTab(CaseKind::Exemption);
    f.prompts.openFiles.push_back(test::fixturePath("exemption.KVA"));
    ASSERT_EQ(LoadCase(f.screen), LoadOutcome::Loaded);
    std::filesystem::create_directory(f.dir / "cases");
    // Typed without an extension. The next save dialog offers "mine" again, while the load dialog
    // offers "mine.KVA", the name the file really got.
    f.prompts.saveFiles.push_back(f.dir / "cases" / "mine");
    ASSERT_TRUE(RunSaveCommand(f.screen).written());
    RunSaveCommand(f.screen);  // cancelled
    RunLoadCommand(f.screen);  // cancelled
    ASSERT_EQ(f.prompts.dialogs.size(), 4u);
    EXPECT_EQ(f.prompts.dialogs[1].initialDirectory, test::fixturePath("exemption.KVA").parent_path());
    EXPECT_EQ(f.prompts.dialogs[1].fileName, "exemption");
    EXPECT_EQ(f.prompts.dialogs[2].initialDirectory, f.dir / "cases");
    EXPECT_EQ(f.prompts.dialogs[2].fileName, "mine");
    EXPECT_EQ(f.prompts.dialogs[3].fileName, "mine.KVA");
}

TEST(SaveCommand, WritesTheCaseUnderTheChosenNameWithItsExtension) {
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"abc", "abc.KVW"}, {"abc.kvw", "abc.kvw"}, {"abc.txt", "abc.txt.KVW"}};
    // The extension is added unless the name already ends in it, in whatever case: "abc.kvw" stays
    // as typed. Another extension is not replaced, so "abc.txt" becomes "abc.txt.KVW".
    for (const Case& c : cases) {
        Fixture f;
        f.screen.showTab(CaseKind::WriteOff);
        test::keyWriteOffFixture(f.screen);
        f.prompts.saveFiles.push_back(f.dir / c.typed);
        RunSaveCommand(f.screen);
        EXPECT_TRUE(f.prompts.shown.empty()) << c.typed;
        EXPECT_EQ(test::readBytes(f.dir / c.written), test::fixture("writeoff.KVW")) << c.typed;
        EXPECT_EQ(f.storedName(), b5("成功李大同"));
    }
}

TEST(SaveCommand, ReplacingAnExistingFileNeedsYes) {
    for (Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        Fixture f;
        test::keyExemptionFixture(f.screen);
        const std::filesystem::path target = f.dir / "case.KVA";
        // The file has to exist before the save, or no question would be asked and the queued
        // answer would go unused.
        test::writeBytes(target, "old");
        f.prompts.saveFiles.push_back(target);
        f.prompts.answers.push_back(answer);
        RunSaveCommand(f.screen);
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].kind, ScriptedPrompts::Shown::YesNoCancel);
        EXPECT_EQ(f.prompts.shown[0].message, "是否要取代原有檔案" + target.string());
        if (answer == Answer::Yes) {
            EXPECT_EQ(test::readBytes(target), test::fixture("exemption.KVA"));
            EXPECT_TRUE(f.applicantStored());
        } else {
            EXPECT_EQ(test::readBytes(target), "old");
            // Differs from cancelling the save dialog, after which the applicant is remembered all
            // the same.
            EXPECT_FALSE(f.applicantStored());
        }
    }
}

TEST(SaveCommand, AFailedWriteKeepsTheOldFileNamesItAndStoresNoApplicant) {
    Fixture f;
    test::keyExemptionFixture(f.screen);
    {
        // The folder does not exist.
        const std::filesystem::path target = f.dir / "missing" / "case.KVA";
        f.prompts.saveFiles.push_back(target);
        RunSaveCommand(f.screen);
        // Just the error: with no file at the target there is nothing to ask about replacing.
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
        EXPECT_NE(f.prompts.shown[0].message.find(target.string()), std::string::npos);
    }
#ifndef _WIN32
    {
        // The disk fills up part-way: one large write is cut short by the file size limit.
        const std::filesystem::path target = f.dir / "case.KVA";
        // 50 bytes fit under the limit of 100 set below and the case does not, so the old content
        // can be there while the new write fails.
        const std::string old(50, 'o');
        test::writeBytes(target, old);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
        // command can report.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, as a process without privileges may raise that again up
        // to the hard limit.
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        f.prompts.shown.clear();
        f.prompts.saveFiles.push_back(target);
        f.prompts.answers.push_back(Answer::Yes);
        RunSaveCommand(f.screen);
        // The limit and the handler are put back before the first ASSERT, which could leave the
        // test and let every later test run under 100 bytes.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        // First the question whether to replace the file, then the error.
        ASSERT_EQ(f.prompts.shown.size(), 2u);
        EXPECT_EQ(f.prompts.shown[1].kind, ScriptedPrompts::Shown::Error);
        EXPECT_NE(f.prompts.shown[1].message.find(target.string()), std::string::npos);
        EXPECT_EQ(test::readBytes(target), old);
        // No temporary file is left beside it.
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.dir.path())) ++files;
        // The one file is case.KVA itself, so this also shows that no applicant memory was
        // written.
        EXPECT_EQ(files, 1);
    }
#endif
    EXPECT_FALSE(f.applicantStored());
}

TEST(SaveCommand, RefusesValuesTheFileCannotHold) {
    struct Case {
        CaseKind kind;
        // Applied to a screen that is otherwise complete, so the required fields pass and the
        // spoiled value is the only reason left to refuse.
        std::function<void(MainScreen&)> spoil;
        std::string message;
    } cases[] = {
        {CaseKind::Exemption, [](MainScreen& s) { s.setText(Control::Edit2, ascii("line 1\nline 2")); },
         "申請人住址欄位含有換行字元,無法存入檔案!!"},
        {CaseKind::Exemption, [](MainScreen& s) { s.setText(Control::Edit6, ascii("a\rb")); },
         "其他檢附文件欄位含有換行字元,無法存入檔案!!"},
        {CaseKind::WriteOff, [](MainScreen& s) { s.setText(Control::Kv2Edit12, ascii("1\r\n2")); },
         "同意免驗通知單欄位含有換行字元,無法存入檔案!!"},
        {CaseKind::WriteOff, [](MainScreen& s) { s.setText(Control::Kv2Edit4, ascii("A12\n")); },
         "身分證號欄位含有換行字元,無法存入檔案!!"},
        {CaseKind::Exemption, [](MainScreen& s) { s.grid(GridKind::ExemptionProducts).setCell(2, 1, ascii("a#&b")); },
         "產品資料第1筆第3欄(品名)含有#&字元,無法存入檔案!!"},
        {CaseKind::WriteOff, [](MainScreen& s) { s.grid(GridKind::WriteOffProducts).setCell(4, 2, ascii("***")); },
         "產品資料第2筆第5欄(其他核銷文件號碼)內容為***,無法存入檔案!!"},
        {CaseKind::UseChange, [](MainScreen& s) { s.grid(GridKind::UseChangeProducts).setCell(5, 1, ascii("x\ny")); },
         "產品資料第1筆第6欄(變更原因)含有換行字元,無法存入檔案!!"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.screen.showTab(c.kind);
        for (const test::FixtureCase& fc : test::kFixtureCases) {
            // Keys the sample case that belongs to the tab under test.
            if (fc.kind == c.kind) fc.key(f.screen);
        }
        c.spoil(f.screen);
        RunSaveCommand(f.screen);
        EXPECT_EQ(f.prompts.messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(f.prompts.dialogs.empty());
        EXPECT_FALSE(f.applicantStored());
    }
    // Column 6 of the write-off grid is not in Extension files, so it may hold anything.
    Fixture f;
    f.screen.showTab(CaseKind::Extension);
    test::keyExtensionFixture(f.screen);
    f.screen.grid(GridKind::WriteOffProducts).setCell(6, 1, ascii("#&"));
    f.prompts.saveFiles.push_back(f.dir / "ext");
    RunSaveCommand(f.screen);
    EXPECT_TRUE(f.prompts.shown.empty());
    // The same bytes as the untouched sample: the "#&" in the grid was neither refused nor
    // written.
    EXPECT_EQ(test::readBytes(f.dir / "ext.KVE"), test::fixture("extension.KVE"));
}

TEST(SaveCommand, ReturnsWhatHappened) {
    // The dialog names a file that exists, and the question is answered.
    auto existing = [](Answer answer) {
        // Returns the function that sets the case up. It takes the answer by value because it is
        // called long after existing() has returned.
        return [answer](Fixture& f) {
            test::writeBytes(f.dir / "a.KVA", "old");
            f.prompts.saveFiles.push_back(f.dir / "a.KVA");
            f.prompts.answers.push_back(answer);
        };
    };
    struct Case {
        const char* what;
        std::function<void(Fixture&)> arrange;
        SaveOutcome::Kind kind;
        // Tells the two declined saves apart: a cancelled dialog gives no path, while a refused
        // replacement still gives the file that was kept.
        const char* path;     // relative to the scratch folder; nullptr: none
        std::string message;  // what the user was told
    } cases[] = {
        {"written", [](Fixture& f) { f.prompts.saveFiles.push_back(f.dir / "a"); }, SaveOutcome::Written, "a.KVA", ""},
        {"replaced", existing(Answer::Yes), SaveOutcome::Written, "a.KVA", ""},
        {"dialog cancelled", [](Fixture&) {}, SaveOutcome::Declined, nullptr, ""},
        {"kept the old file", existing(Answer::No), SaveOutcome::Declined, "a.KVA", ""},
        {"a required field is empty", [](Fixture& f) { f.screen.setText(Control::Edit1, {}); }, SaveOutcome::Refused,
         nullptr, "申請人為必須輸入欄位!!"},
        {"a value the file cannot hold", [](Fixture& f) { f.screen.setText(Control::Edit2, ascii("line 1\nline 2")); },
         SaveOutcome::Refused, nullptr, "申請人住址欄位含有換行字元,無法存入檔案!!"},
        {"the folder is missing", [](Fixture& f) { f.prompts.saveFiles.push_back(f.dir / "missing" / "a"); },
         SaveOutcome::Failed, "missing/a.KVA", ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        test::keyExemptionFixture(f.screen);
        // Runs after the sample case is keyed, so that it can empty or spoil a field which the
        // keying would otherwise fill again.
        c.arrange(f);
        const SaveOutcome outcome = RunSaveCommand(f.screen);
        EXPECT_EQ(outcome.kind, c.kind) << c.what;
        EXPECT_EQ(outcome.written(), c.kind == SaveOutcome::Written) << c.what;
        // The path carries the extension even when the write failed: "missing/a" is reported as
        // "missing/a.KVA".
        EXPECT_EQ(outcome.path, c.path ? f.dir / c.path : std::filesystem::path()) << c.what;
        // The message is the one the user saw, and only a refusal or a failure has one.
        std::vector<std::string> errors;
        for (const ScriptedPrompts::Shown& shown : f.prompts.shown) {
            // The question about replacing a file is also in the list and is no error, so it is
            // left out of the count.
            if (shown.kind == ScriptedPrompts::Shown::Error) errors.push_back(shown.message);
        }
        if (c.kind == SaveOutcome::Refused || c.kind == SaveOutcome::Failed) {
            ASSERT_EQ(errors.size(), 1u) << c.what;
            EXPECT_EQ(outcome.message, errors[0]) << c.what;
            // A failed write has no fixed text in the table; it is only compared with what the box
            // showed.
            if (!c.message.empty()) {
                EXPECT_EQ(outcome.message, c.message) << c.what;
            }
        } else {
            EXPECT_TRUE(errors.empty()) << c.what;
            EXPECT_TRUE(outcome.message.empty()) << c.what;
        }
        if (c.kind == SaveOutcome::Written) {
            EXPECT_EQ(test::readBytes(outcome.path), test::fixture("exemption.KVA")) << c.what;
        }
    }
}

TEST(SaveCommand, TheExtensionReasonIsWrappedInItsBox) {
    // Ten characters of two bytes each in Big5, so 20 bytes. The widths below count bytes, not
    // characters.
    const Big5String ten = b5("一二三四五六七八九十");
    struct Case {
        Big5String reason;
        Big5String box;  // the box afterwards
    } cases[] = {
        {ascii("123456789012345678901"), ascii("123456789012345678901")},
        {ten + b5("零"), ten + b5("零") + ascii("\r\n")},
        {ten + ten + ten, WrapLines(ten + ten + ten, 22)},
    };
    // 21 single-byte characters stay as they are. Eleven Chinese characters are 22 bytes, which
    // fills a line and gets a line break after it. Thirty are 60 bytes and are compared with what
    // WrapLines gives for a width of 22.
    for (const Case& c : cases) {
        // The wrapping shows in the box even when the user then declines to replace the file, so
        // it happens whether or not anything is written.
        for (bool declineReplacing : {false, true}) {
            Fixture f;
            f.screen.showTab(CaseKind::Extension);
            test::keyExtensionFixture(f.screen);
            f.screen.setText(Control::Kv3Memo1, c.reason);
            const std::filesystem::path target = f.dir / "r.KVE";
            if (declineReplacing) test::writeBytes(target, "old");
            f.prompts.saveFiles.push_back(target);
            // Used only when the old file exists; otherwise no question comes up and the answer
            // stays in the queue.
            f.prompts.answers.push_back(Answer::No);
            RunSaveCommand(f.screen);
            EXPECT_EQ(f.screen.text(Control::Kv3Memo1), c.box);
            if (!declineReplacing) {
                // Built from the screen after the save, so the file must hold the wrapped reason
                // and not the one that was typed.
                const CaseFile expected =
                    BuildCaseFile(f.screen.record(CaseKind::Extension), f.screen.grid(GridKind::WriteOffProducts));
                EXPECT_EQ(test::readBytes(target), expected.bytes().bytes());
            }
        }
    }
}

TEST(SaveCommand, AnEmptyGridRowIsSavedAsEmptyCells) {
    Fixture f;
    f.screen.showTab(CaseKind::UseChange);
    test::keyUseChangeFixture(f.screen);
    // Leaves a single product row with nothing in it; the sample's rows are gone.
    f.screen.grid(GridKind::UseChangeProducts).reset();
    f.prompts.saveFiles.push_back(f.dir / "u");
    RunSaveCommand(f.screen);
    const std::vector<Big5String> lines = SplitLines(Big5String(test::readBytes(f.dir / "u.KVU")));
    ASSERT_EQ(lines.size(), 11u);
    // Six cells, each written as "***" and closed by "#&", the last one included.
    EXPECT_EQ(lines[10].bytes(), "***#&***#&***#&***#&***#&***#&");
}

TEST(LoadCommand, ReadsEachKindIntoAClearedTab) {
    for (const test::FixtureCase& c : test::kFixtureCases) {
        Fixture f;
        // Something on the tab before: the load clears it first.
        f.screen.showTab(c.kind);
        // This field is not part of the file, so it serves as a marker: it must survive both the
        // clearing and the load.
        f.screen.setText(*fieldControl(c.kind, Field::AcceptingOffice), ascii("OFFICE"));
        // A header and five product rows, so that rows left over from the earlier case would show
        // in the row count.
        f.screen.gridFor(c.kind).setRowCount(6);
        f.prompts.openFiles.push_back(test::fixturePath(c.file));
        EXPECT_EQ(LoadCase(f.screen), LoadOutcome::Loaded) << c.file;
        EXPECT_TRUE(f.prompts.shown.empty()) << c.file;

        ScriptedPrompts quiet;
        // The same case keyed by hand on a screen without an applicant memory is the measure for
        // the loaded one.
        MainScreen keyed(quiet);
        c.key(keyed);
        const CaseRecord loaded = f.screen.record(c.kind);
        EXPECT_EQ(CaseHeaderLines(loaded), CaseHeaderLines(keyed.record(c.kind))) << c.file;
        EXPECT_EQ(loaded.acceptingOffice.bytes(), "OFFICE");  // not in the file, not cleared
        const ProductGrid& grid = f.screen.gridFor(c.kind);
        const ProductGrid& expected = keyed.gridFor(c.kind);
        ASSERT_EQ(grid.rowCount(), expected.rowCount()) << c.file;
        // Starts at 1 because row 0 is the header.
        for (int r = 1; r < grid.rowCount(); ++r) EXPECT_EQ(grid.dataRow(r), expected.dataRow(r));
        // The cursor ends on the last product row, which is why Next and Last are disabled below
        // while the delete buttons are enabled.
        EXPECT_EQ(grid.row(), grid.dataRowCount());
        EXPECT_EQ(grid.col(), 0);
        const ProductWindowState& w = f.screen.window(MainScreen::windowOf(c.kind));
        EXPECT_TRUE(w.isEnabled(ProductButton::Delete));
        EXPECT_TRUE(w.isEnabled(ProductButton::DeleteAll));
        EXPECT_FALSE(w.isEnabled(ProductButton::Next));
        EXPECT_FALSE(w.isEnabled(ProductButton::Last));
        EXPECT_FALSE(f.applicantStored());  // loading stores nothing
    }
}

TEST(LoadCommand, DialogSettingsAndTheLastFileOffered) {
    Fixture f;
    f.screen.showTab(CaseKind::UseChange);
    RunLoadCommand(f.screen);  // cancelled
    ASSERT_EQ(f.prompts.dialogs.size(), 1u);
    // The folder offered before anything was loaded or saved; the file name is the general preset
    // too.
    EXPECT_EQ(f.prompts.dialogs[0].initialDirectory, platform::driveC() / "VEXA" / "VEXAOffline" / "Medium");
    EXPECT_EQ(f.prompts.dialogs[0].fileName, "TWKVA000");
    EXPECT_EQ(f.prompts.dialogs[0].filter, "KVU Files [*.KVU]|*.KVU|XML Files [*.XML]|*.XML");
    f.prompts.openFiles.push_back(test::fixturePath("usechange.KVU"));
    RunLoadCommand(f.screen);
    RunLoadCommand(f.screen);
    ASSERT_EQ(f.prompts.dialogs.size(), 3u);
    // Index 2 is the third dialog, the first to open after a successful load. It offers the loaded
    // file's folder and its full name, extension included.
    EXPECT_EQ(f.prompts.dialogs[2].initialDirectory, test::fixturePath("usechange.KVU").parent_path());
    EXPECT_EQ(f.prompts.dialogs[2].fileName, "usechange.KVU");
}

TEST(LoadCommand, RefusalsLeaveTheTabAsItWasAndCancellingClearsIt) {
    test::ScratchDir dir;
    const std::string ext = test::fixture("extension.KVE");
    std::string letterCount = ext;
    letterCount.replace(letterCount.find("\r\n3\r\n"), 5, "\r\nX\r\n");
    test::writeBytes(dir / "letter.KVE", letterCount);
    // A line 9 of 100 kB that starts with a terminal's colour sequence: the
    // message quotes a short excerpt, its control characters escaped.
    std::string longCount = ext;
    // The colour sequence is 5 bytes, the escape character and "[31m". The expected excerpt goes
    // on with 35 X, so 40 bytes of the line are quoted, then an ellipsis. The escape character is
    // shown as \x1b and never reaches a terminal raw.
    longCount.replace(longCount.find("\r\n3\r\n"), 5, "\r\n\x1b[31m" + std::string(100000, 'X') + "\r\n");
    test::writeBytes(dir / "long.KVE", longCount);
    struct Case {
        CaseKind tab;
        std::filesystem::path file;
        std::string message;  // empty: the dialog was cancelled
    } cases[] = {
        {CaseKind::Exemption, test::fixturePath("writeoff.KVW"), "檔案格式錯誤,無法讀取!!"},
        {CaseKind::UseChange, test::fixturePath("exemption.KVA"), "檔案格式錯誤,無法讀取!!"},
        {CaseKind::Extension, dir / "letter.KVE", "檔案第9行的 'X' 不是有效的整數值,無法讀取!!"},
        {CaseKind::Extension, dir / "long.KVE",
         "檔案第9行的 '\\x1b[31m" + std::string(35, 'X') + "…' 不是有效的整數值,無法讀取!!"},
        {CaseKind::WriteOff, dir / "absent.KVW", "無法開啟檔案 " + (dir / "absent.KVW").string()},
        {CaseKind::Exemption, {}, ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.screen.showTab(c.tab);
        // The tab holds another case before.
        for (const test::FixtureCase& fc : test::kFixtureCases) {
            if (fc.kind == c.tab) fc.key(f.screen);
        }
        // A refused file leaves the case as it was; cancelling clears it as the
        // clear command does (the usage choice stays, for one).
        ScriptedPrompts quiet;
        // A second screen goes through what the tab should have gone through: the same keying and,
        // for the cancelled dialog, the clear command. The two are compared at the end.
        MainScreen expected(quiet);
        for (const test::FixtureCase& fc : test::kFixtureCases) {
            if (fc.kind == c.tab) fc.key(expected);
        }
        if (c.file.empty()) ClearScreen(expected, c.tab);
        // With nothing queued, the scripted dialog counts as cancelled.
        if (!c.file.empty()) f.prompts.openFiles.push_back(c.file);
        EXPECT_EQ(LoadCase(f.screen), c.file.empty() ? LoadOutcome::Cancelled : LoadOutcome::Failed);
        if (c.message.empty()) {
            EXPECT_TRUE(f.prompts.shown.empty());
        } else {
            ASSERT_EQ(f.prompts.shown.size(), 1u) << c.file;
            EXPECT_EQ(f.prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
            // Compares only the beginning, so the message may go on after the expected text.
            EXPECT_EQ(f.prompts.shown[0].message.substr(0, c.message.size()), c.message);
        }
        EXPECT_EQ(CaseHeaderLines(f.screen.record(c.tab)), CaseHeaderLines(expected.record(c.tab))) << c.file;
        const ProductGrid& grid = f.screen.gridFor(c.tab);
        const ProductGrid& wanted = expected.gridFor(c.tab);
        ASSERT_EQ(grid.rowCount(), wanted.rowCount()) << c.file;
        for (int r = 1; r < grid.rowCount(); ++r) {
            EXPECT_EQ(grid.dataRow(r), wanted.dataRow(r)) << c.file << " row " << r;
        }
    }
}

TEST(LoadCommand, NamesHoldingXmlGoToTheImport) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir / "in.xml");
    // Two ways of holding "xml": in the file's own name, in mixed case, and in the name of a
    // folder above it.
    for (const std::filesystem::path& name : {dir / "case.Xml.KVA", dir / "in.xml" / "case.KVA"}) {
        // The content is a good exemption case. Had the case file reader been used, the
        // applicant's name would have been filled in.
        std::filesystem::copy_file(test::fixturePath("exemption.KVA"), name);
        Fixture f;
        f.prompts.openFiles.push_back(name);
        LoadCase(f.screen);
        // The case file reader never ran: the tab stays as clear screen left it.
        EXPECT_TRUE(f.screen.text(Control::Edit1).empty()) << name;
        // No message at all is accepted as well; if there are any, each must be the one about the
        // file format.
        for (const auto& s : f.prompts.shown) {
            EXPECT_NE(s.message.find("檔案格式錯誤"), std::string::npos) << s.message;
        }
    }
}

TEST(LoadCommand, TheCursorMoveChecksTheCellItLeaves) {
    // Row 1, column 0 of each file made "abc", which is not a number. The cursor
    // rests on that cell after clearing; with one product line it never leaves it.
    struct Case {
        CaseKind kind;
        const char* file;
        std::vector<std::string> messages;
        int row;  // where the cursor ends
        bool nextEnabled;
    } cases[] = {
        {CaseKind::WriteOff, "writeoff.KVW", {"項次必須輸入數值資料!"}, 1, true},  // the move and the rest abandoned
        {CaseKind::UseChange, "usechange.KVU", {}, 1, false},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        std::string text = test::fixture(c.file);
        // The eight bytes are the line end, the first cell "1", its "#&" and the start of the next
        // cell, "001". Taking in the next cell makes sure that the first product line is the one
        // changed.
        text.replace(text.find("\r\n1#&001"), 8, "\r\nabc#&001");
        test::writeBytes(dir / c.file, text);
        Fixture f;
        f.screen.showTab(c.kind);
        f.prompts.openFiles.push_back(dir / c.file);
        // The load counts as done although the cell check may have stopped the cursor move.
        EXPECT_EQ(LoadCase(f.screen), LoadOutcome::Loaded) << c.file;
        // The write-off file has further product lines, so the cursor must leave the bad cell and
        // the check speaks up once. In the use-change file the last row is also row 1, so nothing
        // is checked.
        EXPECT_EQ(f.prompts.messages(), c.messages) << c.file;
        for (const auto& s : f.prompts.shown) EXPECT_EQ(s.kind, ScriptedPrompts::Shown::Notice);
        const ProductGrid& g = f.screen.gridFor(c.kind);
        // The bad value stays in the grid for the user to correct.
        EXPECT_EQ(g.cell(0, 1).bytes(), "abc") << c.file;
        EXPECT_EQ(g.row(), c.row) << c.file;
        // Next is still enabled for the write-off case because the cursor was held on row 1,
        // before the last row.
        EXPECT_EQ(f.screen.window(ProductWindowId::NewDetail).isEnabled(ProductButton::Next), c.nextEnabled) << c.file;
    }
}

TEST(LoadCommand, AFileWithoutProductLinesLeavesTheHeaderRowAlone) {
    test::ScratchDir dir;
    std::string text = test::fixture("usechange.KVU");
    // The marker is 15 characters and its line end 2, so 17 keeps the whole marker line and drops
    // all that follows.
    text.resize(text.find("#Detail_Record#\r\n") + 17);
    test::writeBytes(dir / "none.KVU", text);
    Fixture f;
    f.screen.showTab(CaseKind::UseChange);
    f.prompts.openFiles.push_back(dir / "none.KVU");
    EXPECT_EQ(LoadCase(f.screen), LoadOutcome::Loaded);
    // One row is the header alone; no empty product row is added.
    EXPECT_EQ(f.screen.grid(GridKind::UseChangeProducts).rowCount(), 1);
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(LoadCommand, TheApplicantLookUpRunsWhenTheIdIsSet) {
    Fixture f;
    // The memory knows the file's ID under other values.
    ScriptedPrompts quiet;
    // Shares the fixture's memory but has prompts of its own, so that nothing it shows is mixed
    // with the messages of the load.
    MainScreen other(quiet, &f.memory);
    other.setText(Control::Edit1, ascii("REMEMBERED NAME"));
    other.setText(Control::Edit2, ascii("REMEMBERED ADDR"));
    other.setText(Control::Edit3, ascii("REMEMBERED TEL"));
    other.setText(Control::Kv1Connect, ascii("REMEMBERED CONTACT"));
    // The ID that the sample file carries. It ties the remembered values to the case loaded below.
    other.setText(Control::Edit4, ascii("12345678"));
    ASSERT_TRUE(SaveApplicant(other, CaseKind::Exemption));

    f.prompts.openFiles.push_back(test::fixturePath("exemption.KVA"));
    // Setting the ID puts the remembered name over the one just read from the file. The address,
    // phone and contact are set later in the load, so the file's values win there.
    EXPECT_EQ(LoadCase(f.screen), LoadOutcome::Loaded);
    // The name came before the ID in the file; address, phone and contact after it.
    EXPECT_EQ(f.screen.text(Control::Edit1).bytes(), "REMEMBERED NAME");
    EXPECT_EQ(f.screen.text(Control::Edit2), b5("台北市中正區重慶南路一段122號"));
    EXPECT_EQ(f.screen.text(Control::Edit3).bytes(), "02-23456789");
    EXPECT_EQ(f.screen.text(Control::Kv1Connect), b5("王小明"));
}

// kvatool's show and check read product lines a row at a time from the file
// instead of the grid: the rows, their number and the header must be those
// the load puts on the screen, for every kind and odd line breaks too.
TEST(LoadCommand, StreamedRowsAreTheRowsTheGridGets) {
    test::ScratchDir dir;
    std::vector<std::pair<CaseKind, std::filesystem::path>> files;
    for (const test::FixtureCase& f : test::kFixtureCases) {
        files.emplace_back(f.kind, test::fixturePath(f.file));
        // The same case with CR, LF and LF CR breaks, a line without its cells'
        // ends and an empty last line without a break.
        const std::string whole = test::fixture(f.file);
        // The offset just behind the marker line. The header before it is copied unchanged, so the
        // two versions differ in the product lines only.
        const std::size_t products = whole.find("#Detail_Record#\r\n") + 17;
        std::string odd = whole.substr(0, products);
        const char* const breaks[] = {"\n", "\r", "\n\r"};
        std::size_t n = 0;
        for (const Big5String& line : SplitLines(Big5String(whole.substr(products)))) {
            // The breaks take turns, so consecutive lines end in different ways; the breaks the
            // sample had are dropped by SplitLines.
            odd += line.bytes() + breaks[n++ % 3];
        }
        // "A#&B" has no closing "#&" and fewer cells than a full row. \xA4 is the first byte of a
        // two-byte Big5 character placed right before a separator, where a reader that pairs bytes
        // could swallow the "#".
        odd += "A#&B\n\r\xA4#&***#&C\r\n\r\n";
        const std::filesystem::path path = dir / ("odd" + std::string(fileExtension(f.kind)));
        test::writeBytes(path, odd);
        files.emplace_back(f.kind, path);
    }
    for (const auto& [kind, path] : files) {
        // Without the third argument the rows go into the grid, which is the reference for the
        // streamed reading.
        const LoadedCase grid = LoadCaseForTool(path, kind);
        const LoadedCase streamed = LoadCaseForTool(path, kind, ProductRows::Streamed);
        ASSERT_EQ(grid.loaded, streamed.loaded) << path;
        // If both readings refuse the file, they must do so with the same error, and there are no
        // rows to compare.
        if (!grid.loaded) {
            EXPECT_EQ(grid.error, streamed.error) << path;
            continue;
        }
        EXPECT_EQ(CaseHeaderLines(streamed.screen->record(kind)), CaseHeaderLines(grid.screen->record(kind))) << path;
        ASSERT_EQ(ProductRowCount(streamed), ProductRowCount(grid)) << path;
        // Index 0 takes the rows from the grid, index 1 the streamed ones.
        std::vector<ProductGrid::Row> rows[2];
        const auto stored = static_cast<long>(storedColumnCount(kind));
        for (int which = 0; which < 2; ++which) {
            ForEachProductRow(which ? streamed : grid, [&](int row, std::span<const std::string_view> cells) {
                // Rows are numbered from 1 without gaps, so the number must be one more than the
                // rows gathered so far.
                EXPECT_EQ(row, static_cast<int>(rows[which].size()) + 1);
                // Every row has the full number of stored columns, even a line that had fewer
                // cells in the file.
                ASSERT_EQ(static_cast<long>(cells.size()), stored);
                ProductGrid::Row copy;
                for (const std::string_view cell : cells) {
                    // A string_view owns no bytes, so each cell is copied to be compared after
                    // both passes are over.
                    copy.emplace_back(std::string(cell));
                }
                rows[which].push_back(std::move(copy));
            });
        }
        EXPECT_EQ(rows[1], rows[0]) << path;
        // Two empty lists would be equal too, and the comparison above would then prove nothing.
        EXPECT_FALSE(rows[0].empty()) << path;
    }
}

TEST(LoadCommand, ALoadedCaseSavesBackToTheSameBytes) {
    // The last name is a case with invalid bytes: they too must come back as they were and not be
    // replaced or dropped.
    for (const char* name : {"exemption.KVA", "writeoff.KVW", "extension.KVE", "usechange.KVU", "invalid_bytes.KVA"}) {
        Fixture f;
        f.screen.showTab(*kindFromFileName(name));
        f.prompts.openFiles.push_back(test::fixturePath(name));
        ASSERT_EQ(LoadCase(f.screen), LoadOutcome::Loaded);
        // Saved in the scratch folder, where no file of that name exists yet, so no question
        // interrupts. The applicant memory there is still empty and cannot change what was loaded.
        f.prompts.saveFiles.push_back(f.dir / name);
        RunSaveCommand(f.screen);
        EXPECT_TRUE(f.prompts.shown.empty()) << name;
        EXPECT_EQ(test::readBytes(f.dir / name), test::fixture(name)) << name;
    }
}

}  // namespace
}  // namespace kva
