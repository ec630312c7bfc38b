// Value rules of the case record: the declaration and notice numbers, the
// control table, and the screen model's change semantics.
#include <gtest/gtest.h>

#include "model/case_record.h"
#include "model/controls.h"
#include "model/main_screen.h"
#include "tests/support/big5_text.h"

namespace kva {
namespace {

// Checks the value rules of a case: how the 16 mask positions of a declaration number and its text
// turn into each other, how a notice number splits into parts, and how controls, tabs and record
// fields correspond. This helper turns a readable mask picture into the position array the
// declaration tests feed in. The screen tests then set controls on a MainScreen and read them back
// through record(kind), which gathers the fields of one tab.
std::array<std::string, 16> positions(const char* display) {
    // "AB-__-C__-____-_____": the mask's display form, "_" an empty position.
    std::array<std::string, 16> out;
    // Counts positions, not characters: dashes do not advance it. In "AB-__-C__-____-_____" the C
    // lands at index 4. The picture may hold at most 16 characters besides its dashes, the size of
    // the array.
    std::size_t i = 0;
    for (const char* p = display; *p; ++p) {
        if (*p == '-') continue;
        out[i++] = (*p == '_') ? std::string() : std::string(1, *p);
    }
    return out;
}

TEST(DeclarationNumber, ValueFromMaskPositions) {
    const struct {
        const char* display;
        const char* value;
    } cases[] = {
        {"__-__-___-____-_____", ""},
        {"AB-__-___-____-_____", "AB"},
        {"AB-__-C__-____-_____", "AB  C"},
        {"ab-12-cd3-4ef5-6gh78", "AB12CD34EF56GH78"},
        {"_1-__-___-____-____9", " 1             9"},
    };
    // Empty positions before the last filled one become blanks and those after it are dropped:
    // "AB-__-C__" gives "AB", two blanks and "C". In the last case 13 blanks stand between "1" at
    // index 1 and "9" at index 15. Letters come out in upper case.
    for (const auto& c : cases) {
        EXPECT_EQ(declarationValue(positions(c.display)), Big5String::ascii(c.value)) << c.display;
    }
}

TEST(DeclarationNumber, PositionsFromValueFillFromTheLeft) {
    // The reverse direction: each character takes the next position, and a blank becomes an empty
    // position. The three blanks fill indexes 2 to 4, so C lands at 5.
    const auto p = declarationPositions(Big5String::ascii("AB   C"));
    EXPECT_EQ(p[0], "A");
    EXPECT_EQ(p[1], "B");
    EXPECT_EQ(p[2], "");
    EXPECT_EQ(p[5], "C");
    EXPECT_EQ(p[15], "");
    // And back to the same value.
    EXPECT_EQ(declarationValue(p), Big5String::ascii("AB   C"));
    // The text has 19 characters for 16 positions; "XYZ" is dropped, not refused.
    EXPECT_EQ(declarationValue(declarationPositions(Big5String::ascii("AB12CD34EF56GH78XYZ"))),
              Big5String::ascii("AB12CD34EF56GH78"));
}

TEST(NoticeNumber, SplitByFixedPositions) {
    const struct {
        const char* number;
        const char* part2;
        const char* part1a;
        const char* part1b;
        const char* part5;
    } cases[] = {
        {"CIAB101312345", "AB", "1", "3", "12345"},
        {"CIAB10131234599", "AB", "1", "3", "12345"},  // beyond 13 ignored
        {"CIA10112345", "A1", "0", "2", "345"},        // a short part shifts the rest
        {"", "", "", "", ""},
    };
    // Counted from 1, part2 is characters 3 and 4, part1a is character 5, part1b is character 8
    // and part5 is 9 to 13. Characters 1, 2, 6 and 7 go into no part. "CIA10112345" lacks one
    // letter, so "A1" becomes part2 and two characters are missing from part5. Text that ends
    // early gives short or empty parts.
    for (const auto& c : cases) {
        const NoticeParts p = splitNoticeNo(Big5String::ascii(c.number));
        EXPECT_EQ(p.part2, Big5String::ascii(c.part2)) << c.number;
        EXPECT_EQ(p.part1a, Big5String::ascii(c.part1a)) << c.number;
        EXPECT_EQ(p.part1b, Big5String::ascii(c.part1b)) << c.number;
        EXPECT_EQ(p.part5, Big5String::ascii(c.part5)) << c.number;
    }
}

TEST(Controls, NamesAndFieldsOfEveryTab) {
    // Control values run from 0 without gaps, so the cast reaches each of them. A name used twice
    // would lead back to the wrong control for one of the two.
    for (int i = 0; i < kControlCount; ++i) {
        const Control c = static_cast<Control>(i);
        EXPECT_EQ(controlFromName(controlName(c)), c);
    }
    EXPECT_EQ(fieldControl(CaseKind::Exemption, Field::ApplicantId), Control::Edit4);
    EXPECT_EQ(fieldControl(CaseKind::WriteOff, Field::ApplicantAddress), Control::Kv2Addr);
    EXPECT_EQ(fieldControl(CaseKind::Extension, Field::AcceptingOffice), Control::Edit9);
    EXPECT_EQ(fieldControl(CaseKind::UseChange, Field::NoticePart5), Control::Kv4Edit12);
    // A field that has no box on a tab gives no control, so callers must test the result before
    // using it.
    EXPECT_FALSE(fieldControl(CaseKind::Exemption, Field::NoticePart2).has_value());
    EXPECT_FALSE(fieldControl(CaseKind::WriteOff, Field::ExtensionReason).has_value());
    // Upper case is a property of the single control, not of the field: the two ID-box tabs
    // compared here differ.
    EXPECT_TRUE(controlInfo(Control::Kv3Edit4).upperCase);
    EXPECT_FALSE(controlInfo(Control::Kv2Edit4).upperCase);
}

TEST(Controls, EveryControlsFieldReachesItsOwnPlaceInTheRecord) {
    // Each box gets a value of its own (each check box and group the value it
    // does not start with); the record of its tab then holds each value under
    // the control's field, so no two controls share a place in the record.
    for (CaseKind kind : kAllKinds) {
        ScriptedPrompts prompts;
        MainScreen screen(prompts);
        for (const ControlInfo& info : controlsOn(kind)) {
            EXPECT_EQ(info.tab, kind) << info.name;
            // The usage buttons share one field, so it cannot lead back to each button; it leads
            // to the first of them.
            EXPECT_EQ(fieldControl(kind, info.field), info.field == Field::Usage ? Control::RadioButton1 : info.control)
                << info.name;
            switch (info.type) {
                case ControlType::Edit:
                case ControlType::MaskEdit:
                // The control's own name serves as its text. Two controls writing to the same
                // place would leave one name there, and the comparison below would fail for the
                // other.
                case ControlType::Memo: screen.setText(info.control, Big5String::ascii(info.name)); break;
                case ControlType::RadioGroup: screen.setItemIndex(info.control, 1); break;
                case ControlType::CheckBox: screen.setChecked(info.control, true); break;
                // Nothing is set here: checking each button in turn would just leave the last one
                // on. One button is chosen after the loop instead.
                case ControlType::RadioButton: break;
            }
        }
        screen.setChecked(Control::RadioButton4, true);  // usage 4 keeps the assembled product
        const CaseRecord r = screen.record(kind);
        for (const ControlInfo& info : controlsOn(kind)) {
            switch (info.type) {
                case ControlType::Edit:
                case ControlType::MaskEdit:
                case ControlType::Memo: EXPECT_EQ(r.text(info.field).bytes(), info.name); break;
                case ControlType::RadioGroup: EXPECT_EQ(r.item(info.field), 1) << info.name; break;
                case ControlType::CheckBox: EXPECT_TRUE(r.flag(info.field)) << info.name; break;
                // Each usage button reads the same item of the record, which holds the number of
                // the checked button.
                case ControlType::RadioButton: EXPECT_EQ(r.item(info.field), 4) << info.name; break;
            }
        }
    }
    // The sizes of the tabs add up to the number of controls, so a control left out of its tab's
    // list would show here.
    EXPECT_EQ(controlsOn(CaseKind::Exemption).size() + controlsOn(CaseKind::WriteOff).size() +
                  controlsOn(CaseKind::Extension).size() + controlsOn(CaseKind::UseChange).size(),
              static_cast<std::size_t>(kControlCount));
}

TEST(MainScreenModel, StartsAsTheEmptyFormAndNotifiesOnlyRealChanges) {
    ScriptedPrompts prompts;
    MainScreen screen(prompts);
    EXPECT_EQ(screen.currentKind(), CaseKind::Exemption);
    // Two parts of the notice number are filled in from the start, one on each of these tabs; the
    // record test below relies on such presets.
    EXPECT_EQ(screen.text(Control::Kv2Edit7), Big5String::ascii("CI"));
    EXPECT_EQ(screen.text(Control::Kv4Edit8), Big5String::ascii("01"));
    EXPECT_FALSE(screen.state(Control::Edit5).enabled);
    // 0 means that no usage button is checked.
    EXPECT_EQ(screen.usage(), 0);
    // The Extension tab has no grid kind of its own here; it works with the write-off products.
    EXPECT_EQ(screen.gridFor(CaseKind::Extension).kind(), GridKind::WriteOffProducts);
    EXPECT_EQ(screen.grid(GridKind::UseChangeProducts).rowCount(), 2);

    int notified = 0;
    screen.setChangeListener([&](Control) { ++notified; });
    screen.setText(Control::Edit1, Big5String::ascii("X"));
    // The same text again is no change, so the listener is called once for the two calls.
    screen.setText(Control::Edit1, Big5String::ascii("X"));
    EXPECT_EQ(notified, 1);
}

TEST(MainScreenModel, UsageButtonsExcludeEachOther) {
    ScriptedPrompts prompts;
    MainScreen screen(prompts);
    screen.setChecked(Control::RadioButton4, true);
    // Checking a button clears the one checked before; usage() returns the number of the button
    // that is on.
    screen.setChecked(Control::RadioButton6, true);
    EXPECT_EQ(screen.usage(), 6);
    EXPECT_FALSE(screen.checked(Control::RadioButton4));
    screen.setChecked(Control::RadioButton2, true);
    EXPECT_EQ(screen.usage(), 2);
    EXPECT_FALSE(screen.checked(Control::RadioButton6));
}

TEST(MainScreenModel, RecordOfEachKindReadsItsOwnTab) {
    ScriptedPrompts prompts;
    MainScreen screen(prompts);
    screen.setText(Control::Edit1, big5::literal("甲公司"));
    screen.setText(Control::Kv2Edit1, big5::literal("乙公司"));
    // Just four parts are keyed. With the preset "CI" and a fixed "01" they join as CI, AB, 1, 01,
    // 3, 12345, the number expected below and the reverse of the split tested above.
    screen.setText(Control::Kv2Edit9, Big5String::ascii("AB"));
    screen.setText(Control::Kv2Edit10, Big5String::ascii("1"));
    screen.setText(Control::Kv2Edit11, Big5String::ascii("3"));
    screen.setText(Control::Kv2Edit12, Big5String::ascii("12345"));
    screen.setItemIndex(Control::Kv4RadioGroup1, 1);
    screen.setChecked(Control::CheckBox8, true);

    EXPECT_EQ(screen.record(CaseKind::Exemption).text(Field::ApplicantName), big5::literal("甲公司"));
    const CaseRecord w = screen.record(CaseKind::WriteOff);
    EXPECT_EQ(w.text(Field::ApplicantName), big5::literal("乙公司"));
    EXPECT_EQ(w.noticeNo(), Big5String::ascii("CIAB101312345"));
    const CaseRecord u = screen.record(CaseKind::UseChange);
    EXPECT_EQ(u.item(Field::IdKind), 1);
    EXPECT_TRUE(u.flag(Field::SupplementaryInspection));
    // Two other tabs have a name by now, yet this one stays empty: without a look-up, nothing is
    // carried from tab to tab.
    EXPECT_TRUE(u.text(Field::ApplicantName).empty());
}

}  // namespace
}  // namespace kva
