// The export command: its checks in their order, the export folder, the file
// and the messages, and the failures that must end without a completion message.
#include <unistd.h>

#include "common/text_helpers.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "tests/support/em103_cases.h"

namespace kva::test {
namespace {

namespace fs = std::filesystem;

// The fixed clock reading for the fixture's exports. Its fields, zero-padded and joined, give the
// serial 20240607080910, so this value and the file name below have to change together.
const LocalDateTime kTime{2024, 6, 7, 8, 9, 10};
const char* const kFileName = "20240607080910.xml";

// Gives each test an empty VEXA tree on the test's drive C: and a screen whose prompts are
// recorded instead of shown. The export folder itself is left out on purpose, so a test can tell
// from its existence whether the command got as far as creating it.
class Em103Export : public ::testing::Test {
protected:
    // Leftovers of an interrupted run go first. Only VEXAOffline, the parent of the export folder,
    // is created.
    void SetUp() override {
        fs::remove_all(platform::driveC() / "VEXA");
        fs::create_directories(platform::driveC() / "VEXA" / "VEXAOffline");
        screen.setPrompts(prompts);
    }
    // Write permission comes back before the removal, because a failed ASSERT can leave a test
    // while VEXAOffline is still protected, and its contents could then not be deleted. The
    // error_code overloads keep a failure here from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(platform::driveC() / "VEXA" / "VEXAOffline", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(platform::driveC() / "VEXA", ec);
    }

    fs::path exportFile() const { return ExportDirectory() / kFileName; }
    // Runs the export at kTime and returns a copy of the messages of this run alone. A test may
    // therefore call it several times and still expect exactly one message each time. The result
    // stays in outcome for further checks.
    std::vector<ScriptedPrompts::Shown> run() {
        prompts.shown.clear();
        outcome = RunExportCommand(screen, FixedClock(kTime));
        // The outcome tells what the user was told.
        if (!prompts.shown.empty() && prompts.shown.back().kind == ScriptedPrompts::Shown::Error) {
            // Checked on every run that ends with an error: such a run must not count as written,
            // and its outcome must carry the same text the user saw.
            EXPECT_FALSE(outcome.written());
            EXPECT_EQ(outcome.message, prompts.shown.back().message);
        }
        return prompts.shown;
    }

    ExportOutcome outcome;
    // Declared before screen, whose initializer binds to it. Members are built in declaration
    // order and destroyed in reverse, so the prompts outlive the screen.
    ScriptedPrompts prompts;
    MainScreen screen{prompts};
};

// A complete case of each kind, then one change that makes a check fail.
struct CheckCase {
    CaseKind kind;
    // Applied after the complete case has been keyed, so the one altered input alone decides the
    // result.
    std::function<void(MainScreen&)> change;
    const char* message;  // nullptr: the case passes
};

// Fills in a case that passes all checks of its kind. WriteOff keys nothing, and no row of the
// check table uses it.
void keyComplete(MainScreen& s, CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: keyExemption(s); break;
        case CaseKind::Extension: keyExtension(s); break;
        case CaseKind::UseChange: keyUseChange(s); break;
        case CaseKind::WriteOff: break;
    }
}

// Returns a change for the table rather than making one. The control is captured by value because
// the callable runs long after this call has returned.
auto empty(Control c) {
    return [c](MainScreen& s) { s.setText(c, Big5String()); };
}
auto text(Control c, std::string utf8) {
    return [c, utf8](MainScreen& s) { s.setText(c, b5(utf8)); };
}

// Runs the checks alone, without an export. Since each row starts from a case that passes, the
// expected message shows which check stopped it, and rows with two or more empty fields show which
// check comes first.
TEST_F(Em103Export, ChecksInTheirOrder) {
    using C = Control;
    using K = CaseKind;
    const CheckCase cases[] = {
        {K::Exemption, [](MainScreen&) {}, nullptr},
        {K::Exemption, empty(C::Edit1), "申請人為必須輸入欄位!!"},
        {K::Exemption, text(C::Edit1, "   "), nullptr},  // blanks are content
        {K::Exemption, empty(C::Edit4), "申請人統一編號為必須輸入欄位!!"},
        {K::Exemption,
         [](MainScreen& s) {
             // The same empty box gives a different message once the ID kind is switched: index 0
             // asks for the business number, index 1 for the personal ID.
             s.setText(C::Edit4, Big5String());
             s.setItemIndex(C::RadioGroup1, 1);
         },
         "申請人身份證號為必須輸入欄位!!"},
        {K::Exemption, empty(C::Edit2), "申請人住址為必須輸入欄位!!"},
        {K::Exemption, empty(C::Edit3), "申請人聯絡電話為必須輸入欄位!!"},
        {K::Exemption, empty(C::Kv1Connect), "連絡人為必須輸入欄位!!"},
        {K::Exemption, empty(C::MaskEdit1), "進口報單號碼為必須輸入欄位!!"},
        {K::Exemption,
         [](MainScreen& s) {
             s.setText(C::MaskEdit1, Big5String());
             s.setItemIndex(C::Kv1RadioGroup, 1);  // domestic production needs no declaration
         },
         nullptr},
        {K::Exemption, [](MainScreen& s) { s.setChecked(C::RadioButton5, false); }, "用途必須勾選一項!!"},
        {K::Exemption, [](MainScreen& s) { s.setChecked(C::RadioButton4, true); }, "組裝後產品必須輸入!!"},
        {K::Exemption,
         [](MainScreen& s) {
             // Usage 4 is the one that needs an assembled product. The button is set first, since
             // under another usage that box is emptied and disabled.
             s.setChecked(C::RadioButton4, true);
             s.setText(C::Edit5, b5("成品"));
         },
         nullptr},
        {K::Exemption, [](MainScreen& s) { s.setChecked(C::RadioButton6, true); }, nullptr},
        {K::Exemption, empty(C::Edit7), "受理單位必須輸入!!"},
        {K::Exemption, text(C::Edit7, " \t \r\n"), "受理單位必須輸入!!"},
        {K::Exemption, text(C::Edit7, " A "), nullptr},
        // Several empty fields: only the first test's message.
        {K::Exemption,
         [](MainScreen& s) {
             for (C c : {C::Edit1, C::Edit2, C::Edit3, C::Edit7}) s.setText(c, Big5String());
         },
         "申請人為必須輸入欄位!!"},

        {K::Extension, [](MainScreen&) {}, nullptr},
        {K::Extension, empty(C::Kv3Edit1), "申請人為必須輸入欄位!!"},
        {K::Extension, empty(C::Kv3Edit9), "免驗通知單為必須輸入欄位!!"},
        {K::Extension, empty(C::Kv3Edit10), "免驗通知單為必須輸入欄位!!"},
        {K::Extension, empty(C::Kv3Edit11), "免驗通知單為必須輸入欄位!!"},
        {K::Extension, empty(C::Kv3Edit12), "免驗通知單為必須輸入欄位!!"},
        {K::Extension, text(C::Kv3Edit12, "1"), nullptr},  // short parts pass: presence only
        {K::Extension, empty(C::Kv3Edit4), "申請人身份證號為必須輸入欄位!!"},
        {K::Extension, empty(C::Kv3Addr), "申請人住址為必須輸入欄位!!"},
        {K::Extension, empty(C::Kv3tel), "申請人聯絡電話為必須輸入欄位!!"},
        {K::Extension, empty(C::Kv3Connect), "連絡人為必須輸入欄位!!"},
        {K::Extension, text(C::Edit9, "  "), "受理單位必須輸入!!"},

        {K::UseChange, [](MainScreen&) {}, nullptr},
        {K::UseChange, empty(C::Kv4Edit4), "申請人統一編號為必須輸入欄位!!"},
        {K::UseChange, empty(C::Kv4Edit12), "免驗通知單為必須輸入欄位!!"},
        {K::UseChange, empty(C::Edit10), "受理單位必須輸入!!"},
        {K::UseChange,
         [](MainScreen& s) {
             // The notice part is emptied before the name, yet the name's message is expected: the
             // order of the checks decides, not the order of the changes.
             s.setText(C::Kv4Edit9, Big5String());
             s.setText(C::Kv4Edit1, Big5String());
         },
         "申請人為必須輸入欄位!!"},
    };
    for (const CheckCase& c : cases) {
        // Each row has its own prompts and screen, so nothing keyed for one row reaches the next.
        ScriptedPrompts p;
        MainScreen s(p);
        keyComplete(s, c.kind);
        c.change(s);
        // Drops whatever keying the case may have shown, leaving only what the check itself says.
        p.shown.clear();
        const bool passed = CheckBeforeExport(s);
        const std::string what = std::string(kindName(c.kind)) + " -> " + (c.message ? c.message : "passes");
        EXPECT_EQ(passed, c.message == nullptr) << what;
        // Comparing the whole list also catches a second message after the first, and any message
        // from a case that passes.
        EXPECT_EQ(p.messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << what;
        if (c.message) {
            // Stops before shown[0] is read from an empty list.
            ASSERT_FALSE(p.shown.empty());
            EXPECT_EQ(p.shown[0].kind, ScriptedPrompts::Shown::Error);
        }
    }
}

TEST_F(Em103Export, FailedCheckWritesNothing) {
    keyExemption(screen);
    screen.setText(Control::Edit1, Big5String());
    const auto shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "申請人為必須輸入欄位!!");
    // Refused means the case itself was turned down; trouble with folders or files gives Failed
    // instead.
    EXPECT_EQ(outcome.kind, ExportOutcome::Refused);
    // The missing folder shows that the checks run before anything is created on disk.
    EXPECT_FALSE(fs::exists(ExportDirectory()));
}

TEST_F(Em103Export, WritesTheDocumentUnderItsSerialAndSaysWhere) {
    for (const DocumentCase& f : documentCases()) {
        SCOPED_TRACE(f.file);
        ScriptedPrompts p;
        MainScreen s(p);
        f.key(s);
        const ExportOutcome written = RunExportCommand(s, FixedClock(f.time));
        // The expected name comes from the same fixed time as the export, so for 2024-03-05
        // 09:07:02 it would be 20240305090702.xml.
        const fs::path file = ExportDirectory() / (MessageSerialOf(f.time) + ".xml");
        EXPECT_EQ(written.kind, ExportOutcome::Written);
        EXPECT_EQ(written.path, file);
        ASSERT_EQ(p.shown.size(), 1u);
        EXPECT_EQ(p.shown[0].kind, ScriptedPrompts::Shown::Information);
        EXPECT_EQ(p.shown[0].title, "轉檔作業");
        // The message names the place as the applicant knows it, on drive C:.
        EXPECT_EQ(p.shown[0].message,
                  "轉檔完畢，已將檔案存成 C:\\VEXA\\VEXAOffline\\Medium\\" + MessageSerialOf(f.time) + ".xml");
        EXPECT_TRUE(file.is_absolute());
        std::string bytes;
        ASSERT_TRUE(platform::readWholeFile(file, bytes));
        // The document is built a second time from the unchanged screen and the same time. The
        // bytes on disk must equal it, with nothing added or converted in writing.
        EXPECT_EQ(Big5String(bytes), BuildEm103Document(s, FixedClock(f.time)).text);
    }
}

// The clock does not move between the two runs, so both produce the same serial and thus the same
// file name.
TEST_F(Em103Export, SameSecondReplacesTheFile) {
    keyExemption(screen);
    run();
    setText(screen, Control::Edit1, "第二次");
    const auto shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Information);
    EXPECT_EQ(outcome.kind, ExportOutcome::Written);
    std::string bytes;
    ASSERT_TRUE(platform::readWholeFile(exportFile(), bytes));
    EXPECT_NE(bytes.find(b5("第二次").bytes()), std::string::npos);
    // One entry in the folder means the second export replaced the first and left no temporary
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(ExportDirectory()), fs::directory_iterator()), 1);
}

TEST_F(Em103Export, FolderFailuresEndWithAnErrorAndNoFile) {
    keyExemption(screen);
    // The folder above the export folder is missing: nothing is created.
    fs::remove_all(platform::driveC() / "VEXA" / "VEXAOffline");
    auto shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_NE(shown[0].message.find("VEXAOffline"), std::string::npos) << shown[0].message;
    EXPECT_EQ(outcome.kind, ExportOutcome::Failed);
    // A failed export still reports the path it was aiming for.
    EXPECT_EQ(outcome.path, exportFile());
    // The command may create the last folder, Medium, but not the levels above it.
    EXPECT_FALSE(fs::exists(platform::driveC() / "VEXA" / "VEXAOffline"));

    // A plain file where the export folder should be.
    fs::create_directories(platform::driveC() / "VEXA" / "VEXAOffline");
    { std::ofstream(ExportDirectory()) << "x"; }
    // The name Medium is now taken by a file, so the folder can be neither created nor used.
    shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_NE(shown[0].message.find("Medium"), std::string::npos) << shown[0].message;
}

TEST_F(Em103Export, FileFailuresEndWithAnErrorAndNoCompletionMessage) {
    keyExemption(screen);
    // A folder holds the file's name: the file cannot be created.
    fs::create_directories(exportFile());
    auto shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_NE(shown[0].message.find(kFileName), std::string::npos) << shown[0].message;
    EXPECT_EQ(outcome.kind, ExportOutcome::Failed);
    EXPECT_EQ(outcome.path, exportFile());
    // Removes the empty folder that stood in for the file, freeing the name for the cases below.
    fs::remove(exportFile());

#ifdef _WIN32
    // Skipping ends the test here, after the checks above have already run.
    GTEST_SKIP() << "folder permissions are access lists on Windows, not mode bits";
#else
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
#endif
    // The folder above may not be written: the export folder cannot be created.
    fs::remove_all(ExportDirectory());
    // Medium was deleted just before, because creating it is the step that needs write permission
    // on its parent.
    fs::permissions(platform::driveC() / "VEXA" / "VEXAOffline", fs::perms::owner_write, fs::perm_options::remove);
    shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Error);
    // Restored at once, as the next step creates the export folder in here.
    fs::permissions(platform::driveC() / "VEXA" / "VEXAOffline", fs::perms::owner_write, fs::perm_options::add);
    // A write-protected export folder, and a read-only file of the same name.
    fs::create_directory(ExportDirectory());
    fs::permissions(ExportDirectory(), fs::perms::owner_write, fs::perm_options::remove);
    shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_FALSE(fs::exists(exportFile()));
    fs::permissions(ExportDirectory(), fs::perms::owner_write, fs::perm_options::add);
    { std::ofstream(exportFile()) << "old"; }
    // Here the folder is writable and only the file is protected. On POSIX systems a rename over a
    // read-only file needs just the folder's permission, so this case pins down that the export
    // still refuses to replace it.
    fs::permissions(exportFile(), fs::perms::owner_write, fs::perm_options::remove);
    shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Error);
    std::string bytes;
    platform::readWholeFile(exportFile(), bytes);
    // The old contents must survive whole: the failed export may neither truncate nor replace the
    // file.
    EXPECT_EQ(bytes, "old");
}

TEST_F(Em103Export, WriteOffCasesAreRefusedWithoutAFile) {
    screen.showTab(CaseKind::WriteOff);
    // Fills the write-off fields, so the refusal can only come from the kind of case and not from
    // an empty field.
    for (Control c : {Control::Kv2Edit1, Control::Kv2Edit9, Control::Kv2Edit10, Control::Kv2Edit11, Control::Kv2Edit12,
                      Control::Kv2Edit4, Control::Kv2Addr, Control::Kv2tel, Control::Kv2Connect, Control::Edit8}) {
        setText(screen, c, "12");
    }
    const auto shown = run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_EQ(shown[0].message, kWriteOffHasNoEm103);
    EXPECT_EQ(outcome.kind, ExportOutcome::Refused);
    EXPECT_FALSE(fs::exists(ExportDirectory()));
}

// The expected path goes through fs::absolute, so the test also holds when the configured drive C:
// is a relative path.
TEST_F(Em103Export, ExportDirectoryStandsUnderDriveC) {
    EXPECT_EQ(ExportDirectory(), fs::absolute(platform::driveC()) / "VEXA" / "VEXAOffline" / "Medium");
}

}  // namespace
}  // namespace kva::test
