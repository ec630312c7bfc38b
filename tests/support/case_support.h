/*
 * Pairs four stored case files with functions that put the same cases on a MainScreen. A loop over
 * kFixtureCases can read a file's bytes with fixture(file) and fill a screen with key, then
 * compare the two. The key functions neither clear the screen nor choose a tab: a control or row
 * they don't name keeps what it held, so start each from a fresh screen. The WriteOff and
 * Extension cases both write row 1 of the WriteOffProducts grid.
 */
#pragma once
// The case-file fixtures and the cases they hold, keyed in through the
// screen's setters.

#include <filesystem>
#include <string>

#include "common/big5.h"
#include "model/main_screen.h"
#include "tests/support/big5_text.h"
#include "tests/support/files.h"

namespace kva::test {

/// A case-file fixture: tests/data/casefile/<name>.
inline std::filesystem::path fixturePath(const std::string& name) {
    return dataPath("casefile", name);
}

// A file that cannot be opened gives an empty string and no test failure here, so a mistyped name
// shows up only in what the caller compares.
inline std::string fixture(const std::string& name) {
    return readBytes(fixturePath(name));
}

/// The Exemption case of exemption.KVA.
inline void keyExemptionFixture(MainScreen& s) {
    s.setText(Control::Edit1, b5("測試貿易股份有限公司"));
    s.setText(Control::Edit4, ascii("12345678"));
    s.setText(Control::Edit2, b5("台北市中正區重慶南路一段122號"));
    s.setText(Control::Edit3, ascii("02-23456789"));
    s.setText(Control::MaskEdit1, ascii("AB12345CD6789012"));
    s.setChecked(Control::RadioButton4, true);
    s.setText(Control::Edit5, b5("筆記型電腦"));
    s.setText(Control::Kv1Connect, b5("王小明"));
    s.setChecked(Control::CheckBox1, true);
    s.setChecked(Control::CheckBox2, true);
    // CheckBox3 is not set between these, so it keeps the state the screen came with.
    s.setChecked(Control::CheckBox4, true);
    s.setText(Control::Edit6, b5("型錄"));
    ProductGrid& g = s.grid(GridKind::ExemptionProducts);
    g.setDataRow(
        1, {ascii("1"), ascii("8471300000"), b5("筆記型電腦"), b5("15吋"), ascii("NB-100"), ascii("10"), b5("台")});
}

/// The WriteOff case of writeoff.KVW.
inline void keyWriteOffFixture(MainScreen& s) {
    s.setText(Control::Kv2Edit1, b5("成功李大同"));
    s.setText(Control::Kv2Edit9, ascii("AB"));
    s.setText(Control::Kv2Edit10, ascii("1"));
    s.setText(Control::Kv2Edit11, ascii("2"));
    s.setText(Control::Kv2Edit12, ascii("34567"));
    // Index 1 goes with the letter-led number in Kv2Edit4. The other three cases have eight digits
    // there and leave their radio group as it stands.
    s.setItemIndex(Control::Kv2RadioGroup1, 1);
    s.setText(Control::Kv2Edit4, ascii("A123456789"));
    s.setText(Control::Kv2Addr, b5("新北市板橋區文化路一段1號"));
    s.setText(Control::Kv2tel, ascii("0912345678"));
    s.setText(Control::Kv2Connect, b5("李大同"));
    ProductGrid& g = s.grid(GridKind::WriteOffProducts);
    // The count includes the header row 0, so two product lines need 3 rows, set before row 2 is
    // written.
    g.setRowCount(3);
    // Cells go by position, so {} holds an empty column's place; without it "100" would move one
    // column left. Row 1 fills the fourth column and leaves the fifth empty, row 2 the reverse.
    g.setDataRow(1,
                 {ascii("1"), ascii("001"), b5("螺絲"), ascii("AB/12/345/6789/12345"), {}, ascii("100"), ascii("1")});
    g.setDataRow(2, {ascii("2"), ascii("002"), b5("螺帽"), {}, ascii("DOC-0001"), ascii("50.5"), ascii("2")});
}

/// The Extension case of extension.KVE (its reason as the load leaves it).
inline void keyExtensionFixture(MainScreen& s) {
    s.setText(Control::Kv3Edit1, b5("測試貿易股份有限公司"));
    s.setText(Control::Kv3Edit9, ascii("CD"));
    s.setText(Control::Kv3Edit10, ascii("2"));
    s.setText(Control::Kv3Edit11, ascii("5"));
    s.setText(Control::Kv3Edit12, ascii("78901"));
    s.setText(Control::Kv3Edit4, ascii("87654321"));
    s.setText(Control::Kv3Addr, b5("台北市中正區重慶南路一段122號"));
    s.setText(Control::Kv3tel, ascii("02-23456789"));
    s.setText(Control::Kv3Mask, ascii("AA11"));
    s.setText(Control::Kv3Connect, b5("王小明"));
    // CR LF stands between the two lines and not after the last; an extra one would make an exact
    // text comparison fail.
    s.setText(Control::Kv3Memo1, b5("因船期延誤無法如期出口") + ascii("\r\n") + b5("申請延展三個月"));
    ProductGrid& g = s.grid(GridKind::WriteOffProducts);
    g.setDataRow(1, {ascii("1"), ascii("001"), b5("螺絲"), ascii("AB/12/345/6789/12345"), {}, ascii("100"), {}});
}

/// The UseChange case of usechange.KVU.
inline void keyUseChangeFixture(MainScreen& s) {
    s.setText(Control::Kv4Edit1, b5("陳美麗"));
    s.setText(Control::Kv4Edit9, ascii("EF"));
    s.setText(Control::Kv4Edit10, ascii("3"));
    s.setText(Control::Kv4Edit11, ascii("3"));
    s.setText(Control::Kv4Edit12, ascii("57913"));
    s.setText(Control::Kv4Edit4, ascii("24681357"));
    s.setText(Control::Kv4Addr, b5("高雄市前鎮區中山二路5號"));
    s.setText(Control::Kv4tel, ascii("07-3456789"));
    s.setText(Control::Kv4Connect, b5("陳美麗"));
    ProductGrid& g = s.grid(GridKind::UseChangeProducts);
    g.setDataRow(1, {ascii("1"), ascii("001"), b5("螺絲"), ascii("10"), b5("自用"), b5("原申請用途變更")});
}

// The kind is carried beside the function because key does not select it on the screen.
struct FixtureCase {
    CaseKind kind;
    const char* file;
    void (*key)(MainScreen&);
};

inline const FixtureCase kFixtureCases[] = {
    {CaseKind::Exemption, "exemption.KVA", keyExemptionFixture},
    {CaseKind::WriteOff, "writeoff.KVW", keyWriteOffFixture},
    {CaseKind::Extension, "extension.KVE", keyExtensionFixture},
    {CaseKind::UseChange, "usechange.KVU", keyUseChangeFixture},
};

}  // namespace kva::test
