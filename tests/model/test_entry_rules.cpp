// The rules that run while fields are keyed, and clear screen, driven through
// the screen's setters as the window drives them.
#include <gtest/gtest.h>

#include "model/applicant_memory.h"
#include "model/entry_rules.h"
#include "model/main_screen.h"
#include "tests/support/case_support.h"

namespace kva {
namespace {

using test::ascii;
using test::b5;

TEST(EntryRules, IdLengthFollowsTheIdKindOnEveryTab) {
    for (CaseKind kind : kAllKinds) {
        ScriptedPrompts prompts;
        MainScreen s(prompts);
        // Dereferenced without a check, which holds because every tab has both an id kind and an
        // applicant id.
        const Control group = *fieldControl(kind, Field::IdKind);
        const Control id = *fieldControl(kind, Field::ApplicantId);
        EXPECT_EQ(s.state(id).maxLength, 8);
        s.setItemIndex(group, 1);
        // Item 0 allows eight characters and item 1 ten; the change of the group alone moves the
        // limit, before any text is keyed.
        EXPECT_EQ(s.state(id).maxLength, 10) << kindName(kind);
        s.setText(id, ascii("A123456789"));
        s.setItemIndex(group, 0);
        EXPECT_EQ(s.state(id).maxLength, 8);
        // Lowering the limit from ten to eight does not cut text already in the box, so code
        // reading the id can meet one longer than maxLength.
        EXPECT_EQ(s.text(id).bytes(), "A123456789");  // the text stays
        // Too long for the new kind passes silently on leaving.
        s.leaveFocus(id);
        EXPECT_TRUE(prompts.shown.empty());
    }
}

// The check on leaving compares the length in bytes with the limit of the chosen kind: 7 of 8
// complains, 8 of 8 passes, 9 of 10 complains. An empty id passes, so leaving the box blank is
// allowed at this point.
TEST(EntryRules, LeavingAShortIdTellsTheUser) {
    struct Case {
        int idKind;
        const char* text;
        const char* message;  // nullptr: nothing shown
    } cases[] = {
        {0, "1234567", "統一編號輸入長度不足!!"},
        {0, "12345678", nullptr},
        {0, "", nullptr},
        {1, "A12345678", "身份證號輸入長度不足!!"},
        {1, "A123456789", nullptr},
        {1, "\xA4\x40\xA4\x41\xA4\x42\xA4\x43\xA4\x44", nullptr},  // five Chinese characters are ten bytes
    };
    for (CaseKind kind : kAllKinds) {
        for (const Case& c : cases) {
            ScriptedPrompts prompts;
            MainScreen s(prompts);
            // The kind goes first so that the text is judged against the limit of that kind.
            s.setItemIndex(*fieldControl(kind, Field::IdKind), c.idKind);
            const Control id = *fieldControl(kind, Field::ApplicantId);
            s.setText(id, Big5String(c.text));
            s.leaveFocus(id);
            // Comparing whole lists proves both that the right message came and that no second one
            // followed it.
            const std::vector<std::string> expected =
                c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
            EXPECT_EQ(prompts.messages(), expected) << kindName(kind) << " " << c.text;
            if (c.message) {
                EXPECT_EQ(prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
            }
            // The check only reports; a short id stays in the box as keyed.
            EXPECT_EQ(s.text(id).bytes(), c.text);
        }
    }
}

// The parts must be 2, 1, 1 and 5 characters long. Unlike the id, an empty entry is not excused:
// four empty parts complain as well, and with one message, not one for each part.
TEST(EntryRules, LeavingTheLastNoticePartChecksAllFour) {
    struct Case {
        const char *p2, *p1a, *p1b, *p5;
        bool complains;
    } cases[] = {
        {"AB", "1", "2", "1234", true}, {"AB", "1", "2", "12345", false}, {"A", "1", "2", "12345", true},
        {"AB", "", "2", "12345", true}, {"AB", "1", "", "12345", true},   {"", "", "", "", true},
    };
    // The exemption tab is left out because it has no notice parts.
    for (CaseKind kind : {CaseKind::WriteOff, CaseKind::Extension, CaseKind::UseChange}) {
        for (const Case& c : cases) {
            ScriptedPrompts prompts;
            MainScreen s(prompts);
            const NoticeControls n = noticeControls(kind);
            s.setText(n.part2, ascii(c.p2));
            s.setText(n.part1a, ascii(c.p1a));
            s.setText(n.part1b, ascii(c.p1b));
            s.setText(n.part5, ascii(c.p5));
            // Leaving the other parts checks nothing.
            for (Control other : {n.part2, n.part1a, n.part1b}) s.leaveFocus(other);
            EXPECT_TRUE(prompts.shown.empty());
            s.leaveFocus(n.part5);
            EXPECT_EQ(prompts.messages(),
                      c.complains ? std::vector<std::string>{"免驗通知單輸入長度不足!!"} : std::vector<std::string>{})
                << kindName(kind) << " " << c.p2 << "/" << c.p1a << "/" << c.p1b << "/" << c.p5;
        }
    }
}

// Edit5 follows the usage: choosing 4 enables it and gives it the must-key-in colour, and leaving
// 4 empties it, disables it and gives it the menu colour.
TEST(EntryRules, UsageChoiceEnablesTheAssembledProductOnlyForUsageFour) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    EXPECT_FALSE(s.state(Control::Edit5).enabled);
    s.setChecked(Control::RadioButton4, true);
    EXPECT_TRUE(s.state(Control::Edit5).enabled);
    EXPECT_EQ(s.state(Control::Edit5).colour, FieldColour::MustKeyIn);
    s.setText(Control::Edit5, ascii("PC"));
    s.setChecked(Control::RadioButton4, true);  // already chosen: nothing changes
    EXPECT_EQ(s.text(Control::Edit5).bytes(), "PC");
    // Each round returns to usage 4 and fills the box again, so every other usage is tested as a
    // move away from a filled, enabled box.
    for (int u : {2, 6, 1, 3, 5}) {
        s.setChecked(Control::RadioButton4, true);
        s.setText(Control::Edit5, ascii("PC"));
        s.setChecked(usageButton(u), true);
        EXPECT_EQ(s.usage(), u);
        EXPECT_TRUE(s.text(Control::Edit5).empty()) << u;
        EXPECT_FALSE(s.state(Control::Edit5).enabled) << u;
        EXPECT_EQ(s.state(Control::Edit5).colour, FieldColour::Menu) << u;
    }
    s.setChecked(Control::RadioButton4, true);
    EXPECT_TRUE(s.state(Control::Edit5).enabled);
    // Returning to 4 enables the box but does not bring back the text lost on leaving it.
    EXPECT_TRUE(s.text(Control::Edit5).empty());
}

// Only the step from checked to unchecked empties Edit6. Checking the box leaves the text alone,
// and Edit6 stays enabled either way, so text can be keyed while the box is clear.
TEST(EntryRules, ClearingTheOtherDocumentBoxEmptiesItsText) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    s.setText(Control::Edit6, ascii("typed with the box clear"));
    s.setChecked(Control::CheckBox4, true);
    EXPECT_EQ(s.text(Control::Edit6).bytes(), "typed with the box clear");
    s.setChecked(Control::CheckBox4, false);
    EXPECT_TRUE(s.text(Control::Edit6).empty());
    EXPECT_TRUE(s.state(Control::Edit6).enabled);
}

TEST(EntryRules, AFullLengthIdFetchesTheRememberedApplicant) {
    test::ScratchDir dir;
    ScriptedPrompts prompts;
    ApplicantMemory memory(dir / "VEXAAPP.ini");
    {
        // Both screens in this test share one memory object; what is saved from the write-off tab
        // is fetched later on the exemption tab, so the memory is not kept per tab.
        MainScreen keyed(prompts, &memory);
        keyed.showTab(CaseKind::WriteOff);
        keyed.setText(Control::Kv2Edit1, b5("測試貿易股份有限公司"));
        keyed.setText(Control::Kv2Addr, ascii("ADDR"));
        keyed.setText(Control::Kv2tel, ascii("TEL"));
        keyed.setText(Control::Kv2Connect, ascii("CONTACT"));
        keyed.setItemIndex(Control::Kv2RadioGroup1, 1);
        keyed.setText(Control::Kv2Edit4, ascii("A123456789"));
        // With item 1 chosen the limit is ten, so these eight characters do not count as a full id
        // here. The save stores the details under the id in the box at that moment, 12345678.
        keyed.setText(Control::Kv2Edit4, ascii("12345678"));
        // An assertion that stops the test, since the fetches below mean nothing if the save
        // failed.
        ASSERT_TRUE(SaveApplicant(keyed, CaseKind::WriteOff));
    }
    MainScreen s(prompts, &memory);
    s.setText(Control::Edit7, ascii("OFFICE"));
    // Keyed character by character: only the eighth fetches.
    std::string typed;
    for (char c : std::string("12345678")) {
        typed += c;
        s.setText(Control::Edit4, ascii(typed));
        // Up to seven characters the name must stay empty: a partial id never brings in an
        // applicant.
        if (typed.size() < 8) {
            EXPECT_TRUE(s.text(Control::Edit1).empty());
        }
    }
    EXPECT_EQ(s.text(Control::Edit1), b5("測試貿易股份有限公司"));
    EXPECT_EQ(s.text(Control::Edit2).bytes(), "ADDR");
    EXPECT_EQ(s.text(Control::Edit3).bytes(), "TEL");
    EXPECT_EQ(s.text(Control::Kv1Connect).bytes(), "CONTACT");
    // The applicant was saved with item 1 chosen, yet the group stays at 0: a fetch fills name,
    // address, telephone and contact but does not switch the id kind.
    EXPECT_EQ(s.itemIndex(Control::RadioGroup1), 0);
    // Keyed before the fetch and still there after it, because Edit7 is not among the boxes a
    // fetch overwrites.
    EXPECT_EQ(s.text(Control::Edit7).bytes(), "OFFICE");
    // A personal ID of ten characters on another tab.
    s.setItemIndex(Control::Kv4RadioGroup1, 1);
    // The same eight characters that matched above fetch nothing here, as the limit for this kind
    // is ten and has not been reached.
    s.setText(Control::Kv4Edit4, ascii("12345678"));
    EXPECT_TRUE(s.text(Control::Kv4Edit1).empty());
    // A trailing blank reaches the limit but never matches.
    s.setItemIndex(Control::Kv3RadioGroup1, 0);
    s.setText(Control::Kv3Edit4, ascii("1234567 "));
    EXPECT_TRUE(s.text(Control::Kv3Edit1).empty());
    // Hits and misses are both silent; no lookup puts up a message.
    EXPECT_TRUE(prompts.shown.empty());
}

// Every header control of every tab set to something other than its start.
void fillEverything(MainScreen& s) {
    for (int i = 0; i < kControlCount; ++i) {
        const Control c = static_cast<Control>(i);
        const ControlInfo& info = controlInfo(c);
        // Read-only boxes keep their start values, so tests that use this helper see them
        // unchanged.
        if (info.readOnly) continue;
        switch (info.type) {
            case ControlType::Edit:
            case ControlType::MaskEdit:
            // Each text contains the control's own name, so a value that ended up in the wrong box
            // would show.
            case ControlType::Memo: s.setText(c, ascii(std::string("v") + info.name)); break;
            case ControlType::RadioGroup: s.setItemIndex(c, 1); break;
            case ControlType::CheckBox: s.setChecked(c, true); break;
            case ControlType::RadioButton: break;
        }
    }
    // Usage 4 is the one choice that leaves Edit5 enabled and does not empty it, so it has to come
    // before the text below.
    s.setChecked(Control::RadioButton4, true);
    s.setText(Control::Edit5, ascii("vEdit5"));
    // Edit5 and Edit6 depend on the usage and on CheckBox4; keying them last ensures that both
    // hold text whatever the rules did during the loop.
    s.setText(Control::Edit6, ascii("vEdit6"));
    for (GridKind g : {GridKind::ExemptionProducts, GridKind::WriteOffProducts, GridKind::UseChangeProducts}) {
        // Four rows differ from the two of an empty grid, so the row count alone tells a cleared
        // grid from an untouched one.
        s.grid(g).setRowCount(4);
        s.grid(g).setCell(1, 2, ascii("x"));
    }
}

// Each case lists what clearing one tab must change. A control in none of the three lists must
// keep its value, so a control added to a tab and cleared with it has to be entered here too.
TEST(ClearScreen, EmptiesOnlyTheTabShownAndItsGrid) {
    struct Case {
        CaseKind kind;
        std::vector<Control> emptied;
        std::vector<Control> reset;  // radio groups back to item 0
        std::vector<Control> unchecked;
    } cases[] = {
        {CaseKind::Exemption,
         {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5, Control::MaskEdit1,
          Control::Kv1Connect, Control::Edit6},
         {Control::RadioGroup1},
         {Control::CheckBox1, Control::CheckBox2, Control::CheckBox3, Control::CheckBox4}},
        {CaseKind::WriteOff,
         {Control::Kv2Edit1, Control::Kv2Edit3, Control::Kv2Edit4, Control::Kv2Edit9, Control::Kv2Edit10,
          Control::Kv2Edit11, Control::Kv2Edit12, Control::Kv2Addr, Control::Kv2tel, Control::Kv2Mask,
          Control::Kv2Connect},
         {Control::Kv2RadioGroup1, Control::Kv2RadioGroup2},
         {}},
        {CaseKind::Extension,
         {Control::Kv3Edit1, Control::Kv3Edit9, Control::Kv3Edit10, Control::Kv3Edit11, Control::Kv3Edit12,
          Control::Kv3Edit4, Control::Kv3Addr, Control::Kv3tel, Control::Kv3Mask, Control::Kv3Memo1,
          Control::Kv3Connect},
         {Control::Kv3RadioGroup1},
         {}},
        {CaseKind::UseChange,
         {Control::Kv4Edit1, Control::Kv4Edit4, Control::Kv4Edit9, Control::Kv4Edit10, Control::Kv4Edit11,
          Control::Kv4Edit12, Control::Kv4Addr, Control::Kv4tel, Control::Kv4Mask, Control::Kv4Connect},
         {Control::Kv4RadioGroup1},
         {Control::CheckBox8}},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        MainScreen s(prompts);
        fillEverything(s);
        // A twin filled the same way but never cleared, used as the reference for controls that
        // must not change.
        MainScreen before(prompts);
        fillEverything(before);
        // The tab to clear is given by the argument; the screen is not switched to it first.
        ClearScreen(s, c.kind);

        auto listed = [](const std::vector<Control>& v, Control x) {
            return std::find(v.begin(), v.end(), x) != v.end();
        };
        for (int i = 0; i < kControlCount; ++i) {
            const Control x = static_cast<Control>(i);
            const std::string name = controlName(x);
            if (listed(c.emptied, x)) {
                EXPECT_TRUE(s.text(x).empty()) << name;
            } else if (listed(c.reset, x)) {
                EXPECT_EQ(s.itemIndex(x), 0) << name;
            } else if (listed(c.unchecked, x)) {
                EXPECT_FALSE(s.checked(x)) << name;
            } else {
                // Everything else, the accepting office and the usage choice included, stays.
                EXPECT_EQ(s.text(x), before.text(x)) << name;
                EXPECT_EQ(s.itemIndex(x), before.itemIndex(x)) << name;
                EXPECT_EQ(s.checked(x), before.checked(x)) << name;
            }
        }
        // Filling chose item 1 and a limit of ten; putting the group back to item 0 must bring the
        // limit back to eight as well.
        EXPECT_EQ(s.state(*fieldControl(c.kind, Field::ApplicantId)).maxLength, 8);
        if (c.kind == CaseKind::Exemption) {
            // The usage choice survives the clearing while its box is emptied and disabled, a
            // combination that choosing a usage never produces.
            EXPECT_EQ(s.usage(), 4);
            EXPECT_FALSE(s.state(Control::Edit5).enabled);
            EXPECT_EQ(s.state(Control::Edit5).colour, FieldColour::Menu);
        }
        // Asked of the class by kind, since more than one tab can work on the same grid.
        const GridKind cleared = MainScreen::gridOf(c.kind);
        for (GridKind g : {GridKind::ExemptionProducts, GridKind::WriteOffProducts, GridKind::UseChangeProducts}) {
            if (g == cleared) {
                EXPECT_EQ(s.grid(g).rowCount(), 2) << kindName(c.kind);
                EXPECT_TRUE(s.grid(g).isRowEmpty(1));
            } else {
                EXPECT_EQ(s.grid(g).rowCount(), 4) << kindName(c.kind);
            }
        }
        const ProductWindowId owner = MainScreen::windowOf(c.kind);
        for (ProductWindowId w : {ProductWindowId::FormDetail, ProductWindowId::NewDetail}) {
            // The owning window has nothing left to delete, so both delete buttons go off there,
            // while the other window keeps them on. Add stays on in both, because an empty list
            // can still be added to.
            EXPECT_EQ(s.window(w).isEnabled(ProductButton::Delete), w != owner);
            EXPECT_EQ(s.window(w).isEnabled(ProductButton::DeleteAll), w != owner);
            EXPECT_TRUE(s.window(w).isEnabled(ProductButton::Add));
        }
    }
}

// The usage is still 4 after the clearing, and setting a button that is already chosen changes
// nothing, so it cannot enable Edit5 again. Going to 2 and back to 4 makes a real change, which
// runs the usage rule.
TEST(ClearScreen, AfterClearingUsageFourNeedsAnotherChoiceToEnableItsBox) {
    ScriptedPrompts prompts;
    MainScreen s(prompts);
    s.setChecked(Control::RadioButton4, true);
    s.setText(Control::Edit5, ascii("PC"));
    ClearScreen(s, CaseKind::Exemption);
    EXPECT_EQ(s.usage(), 4);
    EXPECT_FALSE(s.state(Control::Edit5).enabled);
    s.setChecked(Control::RadioButton2, true);
    s.setChecked(Control::RadioButton4, true);
    EXPECT_TRUE(s.state(Control::Edit5).enabled);
}

}  // namespace
}  // namespace kva
