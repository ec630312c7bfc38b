// The printed pages as data: layouts, the filling of the form pages, the
// attachment lines and their pages, the ordering of write-off lines and the
// sheets of a print run.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_helpers.h"
#include "print/attachment_lists.h"
#include "print/form_filling.h"
#include "print/page_set.h"
#include "print/print_run.h"
#include "print/text_wrap.h"
#include "tests/support/big5_text.h"
#include "tests/support/print_fixtures.h"

namespace kva::test {
namespace {

using print::AttachmentFamily;
using print::FieldKind;
using print::PageSet;

// Takes the bytes as they stand, so a sort row can hold a character by its code, such as A4 61,
// where b5 is given a character literal.
Big5String bytes(const std::string& raw) {
    return Big5String(raw);
}
// A character counts as two bytes here: chinese(15) is 30 bytes and chinese(27) is 54. The limits
// in the tables below are in bytes, so halve them when adding a row.
Big5String chinese(int characters) {
    Big5String s;
    for (int i = 0; i < characters; ++i) s += b5("中");
    return s;
}
// One byte per letter, so letters(31) is one byte past a limit of 30. The count must not be
// negative: the cast would turn it into a huge length.
Big5String letters(int n) {
    return ascii(std::string(static_cast<std::size_t>(n), 'x'));
}

// ---------------------------------------------------------------- layouts

struct FieldGeometry {
    CaseKind kind;
    const char* field;
    FieldKind fieldKind;
    // The Check and Line rows expect a width and height of 0, since such a field is placed by its
    // point alone. Box and ListArea rows carry a real extent, which the text has to fit.
    double x, y, width, height;
    print::Typeface face;
    double pt;
};

TEST(PrintLayout, FormFieldsSitWhereTheFormsPutThem) {
    using print::Typeface;
    const FieldGeometry rows[] = {
        {CaseKind::Exemption, "QRLabel58", FieldKind::Check, 15, 26, 0, 0, Typeface::Kai, 12},
        {CaseKind::Exemption, "QRLabel78", FieldKind::Box, 39, 68, 65, 10, Typeface::Arial, 12},
        {CaseKind::Exemption, "QRLabel44", FieldKind::Box, 125, 99, 73, 9, Typeface::Arial, 12},
        {CaseKind::Exemption, "QRLabel50", FieldKind::Line, 159, 132, 0, 0, Typeface::Arial, 12},
        {CaseKind::Exemption, "QRLabel59", FieldKind::Check, 16, 206, 0, 0, Typeface::Kai, 12},
        {CaseKind::Exemption, "QRLabel65", FieldKind::Line, 16, 207, 0, 0, Typeface::Kai, 12},
        {CaseKind::WriteOff, "QRLabel42", FieldKind::Box, 40, 91, 67, 5, Typeface::Kai, 13},
        {CaseKind::WriteOff, "QRLabel85", FieldKind::Line, 125, 188, 0, 0, Typeface::Kai, 13},
        {CaseKind::Extension, "QRMemo1", FieldKind::ListArea, 84, 141.5, 114.6, 13, Typeface::Arial, 12},
        {CaseKind::UseChange, "QRLabel20", FieldKind::Box, 68.2, 185, 128.3, 10, Typeface::Arial, 12},
        {CaseKind::UseChange, "QRLabel10", FieldKind::Line, 105, 37, 0, 0, Typeface::Kai, 18},
    };
    const PageSet pages;
    for (const FieldGeometry& r : rows) {
        SCOPED_TRACE(r.field);
        // The lookup takes both the form and the field name, because a name is reused from form to
        // form: QRLabel44 shows grid column 2 on the Exemption form but column 1 on the WriteOff
        // form.
        const print::FieldDef& f = pages.formPage(r.kind).field(r.field);
        EXPECT_EQ(f.kind, r.fieldKind);
        EXPECT_DOUBLE_EQ(f.x, r.x);
        EXPECT_DOUBLE_EQ(f.y, r.y);
        EXPECT_DOUBLE_EQ(f.width, r.width);
        EXPECT_DOUBLE_EQ(f.height, r.height);
        EXPECT_EQ(f.font.face, r.face);
        EXPECT_DOUBLE_EQ(f.font.pointSize, r.pt);
    }
}

TEST(PrintLayout, AttachmentPagesHaveTheirNumbersListAreasAndHeadingPlaces) {
    struct Row {
        AttachmentFamily family;
        // Counts from 0, while the printed page number counts from 1: k = 11 is the page named
        // with the suffix _11 and printed as 頁次:12. The page for k = 0 has no suffix at all.
        int k;
        const char* name;
        // Checked twice, as the page's headerBottom and as the top of its list area. The two must
        // agree, so that the entries start right where the header ends. Moving one without the
        // other breaks this test.
        double listTop, listHeight;
    };
    const Row rows[] = {
        {AttachmentFamily::DA, 0, "KVA0416_RPTDA", 44.9, 231.5},
        {AttachmentFamily::DA, 1, "KVA0416_RPTDA_1", 45.5, 237.6},
        {AttachmentFamily::DA, 3, "KVA0416_RPTDA_3", 45.5, 231.2},
        {AttachmentFamily::DA, 11, "KVA0416_RPTDA_11", 45.5, 237.6},
        {AttachmentFamily::DB, 0, "KVA0416_RPTDB", 44.7, 231.2},
        {AttachmentFamily::DB, 2, "KVA0416_RPTDB_2", 46.8, 231.2},
        {AttachmentFamily::DB, 9, "KVA0416_RPTDB_9", 45.7, 231.2},
        {AttachmentFamily::DB, 10, "KVA0416_RPTDB_10", 45.5, 235.5},
    };
    PageSet pages;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const print::Page& p = pages.attachmentPage(r.family, r.k);
        EXPECT_EQ(p.name(), r.name);
        EXPECT_DOUBLE_EQ(p.headerBottom(), r.listTop);
        const print::FieldDef& list = p.field(print::kListArea);
        EXPECT_DOUBLE_EQ(list.x, 14.2);
        EXPECT_DOUBLE_EQ(list.y, r.listTop);
        EXPECT_DOUBLE_EQ(list.width, 182.6);
        EXPECT_DOUBLE_EQ(list.height, r.listHeight);
        const std::string number = "頁次:" + std::to_string(r.k + 1);
        // The page number is fixed text rather than a field, so it has to be searched for among
        // the page's texts. Text and position must match in the same item, and the position is
        // compared exactly.
        EXPECT_TRUE(std::any_of(p.texts().begin(), p.texts().end(), [&](const print::FixedText& t) {
            return t.text == b5(number.c_str()) && t.x == 180 && t.y == 16;
        }));
    }
    // The item heading moves right on DB_3 .. DB_9; DB_2 holds the two heading
    // lines of the export declaration column in swapped fields.
    EXPECT_DOUBLE_EQ(pages.attachmentPage(AttachmentFamily::DB, 2).field("QRLabel1").x, 12);
    EXPECT_DOUBLE_EQ(pages.attachmentPage(AttachmentFamily::DB, 3).field("QRLabel1").x, 15);
    EXPECT_DOUBLE_EQ(pages.attachmentPage(AttachmentFamily::DB, 9).field("QRLabel1").x, 15);
    EXPECT_DOUBLE_EQ(pages.attachmentPage(AttachmentFamily::DB, 10).field("QRLabel1").x, 12);
    const print::Page& db2 = pages.attachmentPage(AttachmentFamily::DB, 2);
    // On this page QRLabel4 is the upper heading line, at y 30, and QRLabel5 the lower one, at y
    // 35. Code that writes these headings has to swap the texts for k = 2, as
    // DbHeadingsFollowTheKindPrinted checks.
    EXPECT_EQ(db2.fieldText("QRLabel4"), b5("出口報單"));
    EXPECT_DOUBLE_EQ(db2.field("QRLabel4").y, 30);
    EXPECT_EQ(db2.fieldText("QRLabel5"), b5("項次"));
    EXPECT_DOUBLE_EQ(db2.field("QRLabel5").x, 160);
    EXPECT_DOUBLE_EQ(db2.field("QRLabel5").y, 35);
}

TEST(PrintLayout, AnEmptyFieldComposesToNothingAndACheckPrintsOverItsBox) {
    PageSet pages;
    print::Page& p = pages.formPage(CaseKind::Exemption);
    // Composes the page anew on each call, so a count reflects the fields as they are at that
    // moment. Only text items at exactly this position count; boxes and other items are passed
    // over.
    auto itemsAt = [&](double x, double y) {
        int count = 0;
        for (const print::Item& item : p.compose().items) {
            if (const auto* t = std::get_if<print::TextItem>(&item); t && t->x == x && t->y == y) ++count;
        }
        return count;
    };
    EXPECT_EQ(itemsAt(15, 26), 1);  // "□進口" alone
    p.setField("QRLabel58", print::checkMark());
    EXPECT_EQ(itemsAt(15, 26), 2);  // and the tick over it
    // Setting the empty string must remove the item, not leave an empty one behind: the count goes
    // 1, 2 and back to 1.
    p.setField("QRLabel58", Big5String());
    EXPECT_EQ(itemsAt(15, 26), 1);
}

// ---------------------------------------------------------------- form filling

TEST(FormFilling, ApplicantNameGoesOnOneOrTwoLinesByItsBytes) {
    struct Row {
        const char* what;
        // A name of up to 30 bytes goes on the lower line and leaves the upper one empty. Only a
        // longer name starts on the upper line. In the straddling row "A" and 15 characters make
        // 31 bytes, and byte 30 is the first half of the last character, so the upper line keeps
        // 29 bytes and the lower gets 2.
        Big5String name, upper, lower;
    };
    const Big5String a = ascii("A");
    const Row rows[] = {
        {"empty", Big5String(), Big5String(), Big5String()},
        {"30 bytes", chinese(15), Big5String(), chinese(15)},
        {"31 bytes", letters(31), letters(30), letters(1)},
        {"60 bytes", chinese(30), chinese(15), chinese(15)},
        // the cut at 30 falls inside a character, which goes to the lower line
        {"straddling", a + chinese(15), a + chinese(14), chinese(1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (CaseKind kind : kAllKinds) {
            // A new case and a new page set for each form, so that no result can come from text
            // left by an earlier row.
            PrintCase c;
            c.screen.showTab(kind);
            // The result of fieldControl is dereferenced unchecked, which requires an applicant
            // name control on each form. A new kind without one would break here rather than in an
            // expectation.
            c.screen.setText(*fieldControl(kind, Field::ApplicantName), r.name);
            PageSet pages;
            print::FillFormPage(pages, c.screen, kind);
            EXPECT_EQ(pages.formPage(kind).fieldText("QRLabel78"), r.upper) << kindName(kind);
            EXPECT_EQ(pages.formPage(kind).fieldText("QRLabel42"), r.lower) << kindName(kind);
        }
    }
}

TEST(FormFilling, DeclarationNumberPrintsInFivePiecesWithFourSlashes) {
    EXPECT_EQ(print::printedDeclarationNo(Big5String()), b5("空白"));
    // The pieces are 2, 2, 3, 4 and 5 bytes long, as "CX/12/345/ABCD/67890" shows for a full
    // number of 16 bytes. A shorter number runs out early but still gets its four slashes, so "AB"
    // becomes "AB////". Blanks inside count as bytes of their piece, and only the empty number
    // gives the placeholder without slashes.
    EXPECT_EQ(print::printedDeclarationNo(ascii("AB")), ascii("AB////"));
    EXPECT_EQ(print::printedDeclarationNo(ascii("AB12CDE3456")), ascii("AB/12/CDE/3456/"));
    EXPECT_EQ(print::printedDeclarationNo(ascii("CX12345ABCD67890")), ascii("CX/12/345/ABCD/67890"));
    EXPECT_EQ(print::printedDeclarationNo(ascii("AB  C")), ascii("AB/  /C//"));
}

TEST(FormFilling, NoticeNumberNeedsAllSixParts) {
    PrintCase c;
    fillHeader(c.screen, CaseKind::WriteOff);
    PageSet pages;
    print::FillFormPage(pages, c.screen, CaseKind::WriteOff);
    EXPECT_EQ(pages.formPage(CaseKind::WriteOff).fieldText("QRLabel19"), ascii("CIAB301912345"));
    // One empty part is enough to replace the whole number with the placeholder; the five others
    // are not printed alone. The same page is filled again, so the number of the first print must
    // also be overwritten.
    c.screen.setText(noticeControls(CaseKind::WriteOff).part1a, Big5String());  // the third part
    print::FillFormPage(pages, c.screen, CaseKind::WriteOff);
    EXPECT_EQ(pages.formPage(CaseKind::WriteOff).fieldText("QRLabel19"), b5("空白"));
}

TEST(FormFilling, EmptyValuesPrintBlankPlaceholderButBlanksAreValues) {
    for (CaseKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        PrintCase c;
        c.screen.showTab(kind);
        // Two blanks are a value and print as they are. The test for "empty" must therefore look
        // at the length and must not trim first.
        c.screen.setText(*fieldControl(kind, Field::ApplicantPhone), ascii("  "));
        PageSet pages;
        print::FillFormPage(pages, c.screen, kind);
        const print::Page& p = pages.formPage(kind);
        // These fields belong to controls the test leaves alone, so they show what a form prints
        // for an untouched entry.
        for (const char* f : {"QRLabel43", "QRLabel52", "QRLabel68", "QRLabel49"}) {
            EXPECT_EQ(p.fieldText(f), b5("空白")) << f;
        }
        EXPECT_EQ(p.fieldText("QRLabel53"), ascii("  "));
        // The notice number is checked on the other forms only; the Exemption form is left out of
        // this expectation.
        if (kind != CaseKind::Exemption) {
            EXPECT_EQ(p.fieldText("QRLabel19"), b5("空白"));
        }
    }
}

TEST(FormFilling, ExemptionOriginAndAttachmentsTick) {
    PrintCase c;
    fillHeader(c.screen, CaseKind::Exemption);
    PageSet pages;
    print::FillFormPage(pages, c.screen, CaseKind::Exemption);
    // Bound once and read after both prints. It refers to the page inside the set, so the second
    // filling shows through it without another lookup.
    const print::Page& p = pages.formPage(CaseKind::Exemption);
    EXPECT_EQ(p.fieldText("QRLabel58"), b5("ˇ"));
    EXPECT_EQ(p.fieldText("QRLabel40"), Big5String());
    EXPECT_EQ(p.fieldText("QRLabel51"), b5("ˇ"));
    EXPECT_EQ(p.fieldText("QRLabel74"), Big5String());
    EXPECT_EQ(p.fieldText("QRLabel75"), Big5String());
    EXPECT_EQ(p.fieldText("QRLabel76"), b5("ˇ"));
    EXPECT_EQ(p.fieldText("QRLabel77"), b5("發票影本"));

    // From here each choice is the reverse of what fillHeader set, and so each expectation below
    // is the reverse of the one above. A tick that is only ever added, and not taken away by the
    // next print, fails here.
    c.screen.setItemIndex(Control::Kv1RadioGroup, 1);
    c.screen.setChecked(Control::CheckBox1, false);
    c.screen.setChecked(Control::CheckBox2, true);
    c.screen.setChecked(Control::CheckBox3, true);
    c.screen.setChecked(Control::CheckBox4, false);
    c.screen.setText(Control::Edit6, b5("留著"));  // kept in the box, but not ticked: not printed
    print::FillFormPage(pages, c.screen, CaseKind::Exemption);
    EXPECT_EQ(p.fieldText("QRLabel58"), Big5String());
    EXPECT_EQ(p.fieldText("QRLabel40"), b5("ˇ"));
    EXPECT_EQ(p.fieldText("QRLabel51"), Big5String());
    EXPECT_EQ(p.fieldText("QRLabel74"), b5("ˇ"));
    EXPECT_EQ(p.fieldText("QRLabel75"), b5("ˇ"));
    EXPECT_EQ(p.fieldText("QRLabel76"), Big5String());
    EXPECT_EQ(p.fieldText("QRLabel77"), Big5String());
}

TEST(FormFilling, UsageTicksOneOptionAndRewritesTheUsage46Line) {
    // The line as it is laid out on the form. Usages 4 and 6 put a different sentence in its
    // place, so printing usage 5 after usage 4 must bring this text back, not just skip the
    // rewriting.
    const Big5String formText = b5("□係輸入或國內產製之商品供加工、組裝於(     )後輸出或原件再輸出，依商品免驗辦法");
    struct Row {
        // Given to usageButton for 1 to 6; 0 stands for no option chosen. Usages 4 and 6 share the
        // tick in QRLabel59 and differ only in the sentence of QRLabel65.
        int usage;
        const char* ticked;  // nullptr: none
        Big5String line65;
    };
    const Row rows[] = {
        {0, nullptr, formText},
        {1, "QRLabel54", formText},
        {2, "QRLabel55", formText},
        {3, "QRLabel56", formText},
        {4, "QRLabel59", b5("□輸入或國內產製之商品供加工、組裝於(伺服器)後輸出。")},
        {5, "QRLabel60", formText},
        {6, "QRLabel59", b5("□輸入或國內產製之商品供原件再輸出。")},
    };
    // One page set for the whole table: every print must undo the one before.
    PageSet pages;
    PrintCase c;
    fillHeader(c.screen, CaseKind::Exemption);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.usage);
        if (r.usage == 0) {
            // Unticking this one button must leave no usage chosen at all, as the row with 0
            // expects no tick. That holds only while fillHeader chooses no other usage.
            c.screen.setChecked(Control::RadioButton4, false);
        } else {
            // The button of the row before is not unticked here, yet just one tick is expected.
            // The screen's radio buttons must release each other for this to work.
            c.screen.setChecked(usageButton(r.usage), true);
        }
        // The text stays in the control for the rows with usage 5 and 6. It must reach the line
        // for usage 4 alone, or the later rows would show it too.
        if (r.usage == 4) c.screen.setText(Control::Edit5, b5("伺服器"));
        print::FillFormPage(pages, c.screen, CaseKind::Exemption);
        const print::Page& p = pages.formPage(CaseKind::Exemption);
        for (const char* f : {"QRLabel54", "QRLabel55", "QRLabel56", "QRLabel59", "QRLabel60"}) {
            // The pointer is tested first because a std::string must not be compared with a null
            // pointer. The conversion to std::string makes it a comparison of characters instead
            // of addresses.
            const bool expected = r.ticked && std::string(f) == r.ticked;
            EXPECT_EQ(p.fieldText(f), expected ? b5("ˇ") : Big5String()) << f;
        }
        EXPECT_EQ(p.fieldText("QRLabel65"), r.line65);
    }
    // Usage 4 with no assembled product leaves the parentheses empty.
    c.screen.setChecked(Control::RadioButton4, true);
    c.screen.setText(Control::Edit5, Big5String());
    print::FillFormPage(pages, c.screen, CaseKind::Exemption);
    EXPECT_EQ(pages.formPage(CaseKind::Exemption).fieldText("QRLabel65"),
              b5("□輸入或國內產製之商品供加工、組裝於()後輸出。"));
}

TEST(FormFilling, ProductFieldsByNumberOfLines) {
    struct Kind {
        CaseKind kind;
        // Pairs a printed field with the grid column it shows. The pairing differs by form:
        // QRLabel82 takes column 5 on the WriteOff form but column 3 on the UseChange form, so the
        // tables cannot be shared.
        std::vector<std::pair<const char*, int>> fields;  // field, column
    };
    // The UseChange table stops at column 4. Column 5 holds the reason, which is split over two
    // fields and is covered by UseChangeReasonAndWording.
    const Kind kinds[] = {
        {CaseKind::Exemption,
         {{"QRLabel50", 0},
          {"QRLabel45", 1},
          {"QRLabel44", 2},
          {"QRLabel46", 3},
          {"QRLabel72", 4},
          {"QRLabel47", 5},
          {"QRLabel48", 6}}},
        {CaseKind::WriteOff,
         {{"QRLabel64", 0},
          {"QRLabel44", 1},
          {"QRLabel79", 2},
          {"QRLabel84", 3},
          {"QRLabel25", 4},
          {"QRLabel82", 5},
          {"QRLabel85", 6}}},
        {CaseKind::UseChange,
         {{"QRLabel64", 0}, {"QRLabel44", 1}, {"QRLabel79", 2}, {"QRLabel82", 3}, {"QRLabel27", 4}}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(kindName(k.kind));
        PageSet pages;
        PrintCase c;
        c.screen.showTab(k.kind);
        // A reference to the screen's own grid, as p is to the set's own page. The steps below
        // change the one and read the other in turn: no line, an empty line, a filled line, two
        // lines.
        ProductGrid& grid = c.screen.gridFor(k.kind);
        const print::Page& p = pages.formPage(k.kind);

        fillProducts(c.screen, k.kind, 0);
        print::FillFormPage(pages, c.screen, k.kind);
        for (const auto& [f, col] : k.fields) EXPECT_EQ(p.fieldText(f), b5("空白")) << f;

        // The row count includes the heading row, so 2 means one line. That line exists, and
        // therefore its empty cells print as empty; the placeholder is for a grid without lines.
        grid.setRowCount(2);  // one line, all cells empty: nothing printed
        print::FillFormPage(pages, c.screen, k.kind);
        for (const auto& [f, col] : k.fields) EXPECT_EQ(p.fieldText(f), Big5String()) << f;

        // Gives each column its own text, "c0", "c1" and so on, so that a field reading the wrong
        // column is caught.
        const auto cellText = [](int col) { return ascii(std::string(1, 'c').append(std::to_string(col))); };
        for (int col = 0; col < grid.columnCount(); ++col) grid.setCell(col, 1, cellText(col));
        print::FillFormPage(pages, c.screen, k.kind);
        for (const auto& [f, col] : k.fields) EXPECT_EQ(p.fieldText(f), cellText(col)) << f;

        // From two lines on the form refers to the attached list instead of showing values, and
        // the cells of the first line must not remain on it.
        fillProducts(c.screen, k.kind, 2);
        print::FillFormPage(pages, c.screen, k.kind);
        for (const auto& [f, col] : k.fields) EXPECT_EQ(p.fieldText(f), b5("如附表")) << f;
    }
}

TEST(FormFilling, ExtensionReasonInThreeLinesOf54Bytes) {
    struct Row {
        const char* what;
        Big5String reason;
        // The pieces in printed order. A piece holds at most 54 bytes and ends earlier when a pair
        // would be cut: "A" and 27 characters make 55 bytes, so the first piece stops at 53. After
        // 53 letters the CR would be byte 54 and the LF byte 55, and both go to the second piece.
        std::vector<Big5String> lines;
    };
    const Row rows[] = {
        {"empty", Big5String(), {b5("空白")}},
        {"54 bytes", chinese(27), {chinese(27)}},
        {"55 bytes", letters(55), {letters(54), letters(1)}},
        {"162 bytes", letters(162), {letters(54), letters(54), letters(54)}},
        // a character across byte 54 goes to the second line
        {"straddling", ascii("A") + chinese(27), {ascii("A") + chinese(26), chinese(1)}},
        // line breaks stay in the pieces; a CR LF pair is never split
        {"line break", letters(53) + ascii("\r\n") + letters(3), {letters(53), ascii("\r\n") + letters(3)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PrintCase c;
        c.screen.showTab(CaseKind::Extension);
        c.screen.setText(Control::Kv3Memo1, r.reason);
        PageSet pages;
        print::FillFormPage(pages, c.screen, CaseKind::Extension);
        std::vector<Big5String> got;
        // Only the text of each line is gathered, and the whole list is compared at once, so a
        // surplus or missing line fails as well as a wrong one.
        for (const print::BoxLine& l : pages.formPage(CaseKind::Extension).listLines(print::kReasonMemo)) {
            got.push_back(l.text);
        }
        EXPECT_EQ(got, r.lines);
    }
}

TEST(FormFilling, UseChangeReasonAndWording) {
    PageSet pages;
    PrintCase c;
    fillHeader(c.screen, CaseKind::UseChange);
    const print::Page& p = pages.formPage(CaseKind::UseChange);
    ProductGrid& grid = c.screen.gridFor(CaseKind::UseChange);
    struct Row {
        const char* what;
        int n;
        Big5String reason;
        // The reason fills the upper line first, unlike the applicant name, where a short text
        // sits on the lower one. The placeholder and the reference to the attached list go on the
        // lower line. In the straddling row the 61 bytes are cut after 59, because byte 60 is the
        // first half of the last character.
        Big5String upper, lower;
    };
    const Row rows[] = {
        {"no line", 0, Big5String(), Big5String(), b5("空白")},
        {"60 bytes", 1, chinese(30), chinese(30), Big5String()},
        {"61 bytes", 1, letters(61), letters(60), letters(1)},
        {"straddling", 1, ascii("A") + chinese(30), ascii("A") + chinese(29), chinese(1)},
        {"two lines", 2, chinese(3), Big5String(), b5("如附表")},
    };
    // The rows share one page, so their order matters: "two lines" comes after a reason that
    // filled both fields and must find the upper one emptied again.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        grid.setRowCount(r.n + 1);
        // Each line gets the same reason. With two lines it must not be printed, even though the
        // cells agree.
        for (int row = 1; row <= r.n; ++row) grid.setCell(5, row, r.reason);
        print::FillFormPage(pages, c.screen, CaseKind::UseChange);
        EXPECT_EQ(p.fieldText("QRLabel20"), r.upper);
        EXPECT_EQ(p.fieldText("QRLabel28"), r.lower);
    }

    struct Wording {
        bool supplementary;
        const char *title, *quantity, *usage, *reason;
        // Each caption has its own length, so the fields after it move. The reason field starts at
        // 68.2 with width 128.3, or at 78.8 with width 123.0. Its right edge is 196.5 in one case
        // and 201.8 in the other, so the width cannot be worked out from the shift alone.
        double quantityX, usageX, reasonX, reasonWidth;
    };
    // The third row repeats the first on purpose of the order: after the supplementary wording,
    // the titles, captions, positions and widths must all return to what they were.
    const Wording wordings[] = {
        {false, "免驗商品變更免驗原因申請書", "變更數量：", "變更後用途：", "變更原因說明(檢附文件)：", 130.9, 39.9,
         68.2, 128.3},
        {true, "免驗商品補辦檢驗申請書", "補辦檢驗數量：", "補辦檢驗用途：", "補辦檢驗原因說明(檢附文件)：", 139.1,
         43.1, 78.8, 123.0},
        {false, "免驗商品變更免驗原因申請書", "變更數量：", "變更後用途：", "變更原因說明(檢附文件)：", 130.9, 39.9,
         68.2, 128.3},
    };
    for (const Wording& w : wordings) {
        SCOPED_TRACE(w.supplementary);
        c.screen.setChecked(Control::CheckBox8, w.supplementary);
        print::FillFormPage(pages, c.screen, CaseKind::UseChange);
        EXPECT_EQ(p.fieldText("QRLabel10"), b5(w.title));
        EXPECT_EQ(p.fieldText("QRLabel26"), b5(w.quantity));
        EXPECT_EQ(p.fieldText("QRLabel25"), b5(w.usage));
        EXPECT_EQ(p.fieldText("QRLabel45"), b5(w.reason));
        EXPECT_DOUBLE_EQ(p.field("QRLabel82").x, w.quantityX);
        EXPECT_DOUBLE_EQ(p.field("QRLabel27").x, w.usageX);
        for (const char* f : {"QRLabel20", "QRLabel28"}) {
            EXPECT_DOUBLE_EQ(p.field(f).x, w.reasonX) << f;
            EXPECT_DOUBLE_EQ(p.field(f).width, w.reasonWidth) << f;
        }
    }
}

TEST(FormFilling, ASecondPrintLeavesNothingOfTheFirst) {
    for (CaseKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        PageSet pages;
        auto full = makeCase(kind, 1);
        // With 40 letters both name lines are used, 30 bytes above and 10 below. The empty case
        // that follows then has two lines to clear.
        full->screen.setText(*fieldControl(kind, Field::ApplicantName), letters(40));
        print::FillFormPage(pages, full->screen, kind);
        PrintCase empty;
        empty.screen.showTab(kind);
        print::FillFormPage(pages, empty.screen, kind);
        // The yardstick is a set that has seen only the empty case. Comparing with it needs no
        // list of what an empty form should contain.
        PageSet fresh;
        print::FillFormPage(fresh, empty.screen, kind);
        const print::ComposedPage a = pages.formPage(kind).compose();
        const print::ComposedPage b = fresh.formPage(kind).compose();
        // Stops here when the counts differ, since the loop uses one index for both lists.
        ASSERT_EQ(a.items.size(), b.items.size());
        for (std::size_t i = 0; i < a.items.size(); ++i) {
            if (const auto* t = std::get_if<print::TextItem>(&a.items[i])) {
                // std::get throws if the other page has a different sort of item at this place,
                // which fails the test too.
                EXPECT_EQ(t->text, std::get<print::TextItem>(b.items[i]).text) << i;
            }
        }
    }
}

// ---------------------------------------------------------------- attachment lines

ProductGrid::Row row(std::initializer_list<Big5String> cells) {
    // A row may have fewer cells than the grid has columns, down to none. attachmentEntry has to
    // treat the absent cells as empty, as the checks with row({}) and with a two-cell row rely on.
    return ProductGrid::Row(cells);
}

TEST(AttachmentLines, ExemptionColumnsAndContinuation) {
    // One byte longer than the 23 the column holds. Such a value is cut after 22 bytes, so that a
    // blank remains before the model, and "YZ" moves to the continuation line. A value of exactly
    // 23 bytes is not cut and touches the model.
    const Big5String spec24 = letters(22) + ascii("YZ");
    struct Row {
        const char* what;
        Big5String spec, model;
        Big5String columnTail;    // the column line from byte 21
        Big5String continuation;  // the whole continuation line
    };
    const Big5String pcs = ascii("PCE");
    // The specification starts at byte 21 and the model at byte 44, 23 bytes later; the model has
    // 27 bytes. Cut text must be filled up again with blanks: "A" and 10 characters are 21 bytes
    // and need two. In the last row "AB" and 12 characters are 26 bytes and need one. Otherwise
    // the quantity and unit would slide left.
    const Row rows[] = {
        {"short", ascii("S"), ascii("M"),
         ascii("S") + Big5String(std::string(22, ' ')) + ascii("M") + Big5String(std::string(26, ' ')) +
             ascii("  10      PCE"),
         Big5String(std::string(21, ' '))},
        {"spec 23 stays", letters(23), ascii("M"),
         letters(23) + ascii("M") + Big5String(std::string(26, ' ')) + ascii("  10      PCE"),
         Big5String(std::string(21, ' '))},
        {"spec 24 goes on at 21", spec24, ascii("M"),
         letters(22) + ascii(" M") + Big5String(std::string(26, ' ')) + ascii("  10      PCE"),
         Big5String(std::string(21, ' ')) + ascii("YZ") + Big5String(std::string(21, ' '))},
        {"model 27 stays", ascii("S"), letters(27),
         ascii("S") + Big5String(std::string(22, ' ')) + letters(27) + ascii("  10      PCE"),
         Big5String(std::string(44, ' '))},
        {"model 30 goes on at 44", ascii("S"), letters(27) + ascii("ABC"),
         ascii("S") + Big5String(std::string(22, ' ')) + letters(27) + ascii("  10      PCE"),
         Big5String(std::string(44, ' ')) + ascii("ABC")},
        // Chinese cut inside a character: the character moves on, the columns stay put
        {"spec straddling", ascii("A") + chinese(12), ascii("M"),
         ascii("A") + chinese(10) + ascii("  ") + ascii("M") + Big5String(std::string(26, ' ')) +
             ascii("  10      PCE"),
         Big5String(std::string(21, ' ')) + chinese(2) + Big5String(std::string(19, ' '))},
        {"model straddling", ascii("S"), ascii("AB") + chinese(14),
         ascii("S") + Big5String(std::string(22, ' ')) + ascii("AB") + chinese(12) + ascii(" ") +
             ascii("  10      PCE"),
         Big5String(std::string(44, ' ')) + chinese(2)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto lines = print::attachmentEntry(
            CaseKind::Exemption, row({ascii("12"), ascii("8471300000"), b5("電腦"), r.spec, r.model, ascii("10"), pcs}),
            0);
        // Four lines whatever the values: columns, continuation, name, separator. The continuation
        // is present even when nothing goes on, and then holds only blanks. The count of lines per
        // page in EntriesGoToPagesByCapacity depends on this.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].text, ascii("12     8471300000    ") + r.columnTail);
        EXPECT_EQ(lines[1].text, r.continuation);
        EXPECT_EQ(lines[2].text, b5("品名: 電腦"));
        EXPECT_EQ(lines[3].text, Big5String(std::string(112, '_')));
    }
    // The separator is shorter on the other DA pages.
    EXPECT_EQ(print::attachmentEntry(CaseKind::Exemption, row({}), 1)[3].text, Big5String(std::string(106, '_')));
}

TEST(AttachmentLines, WriteOffColumnsStartAtTheirBytes) {
    const auto lines = print::attachmentEntry(CaseKind::WriteOff,
                                              row({ascii("7"), ascii("R1"), b5("電腦"), ascii("AB/12/345/6789/12345"),
                                                   ascii("DOC9"), ascii("2.5"), ascii("3")}),
                                              0);
    ASSERT_EQ(lines.size(), 3u);
    const std::string& l = lines[0].text.bytes();
    // Fills the expected value with blanks to the width of its column. The resize would also
    // shorten a longer value, so it suits only values that fit.
    const auto padded = [](std::string value, std::size_t width) {
        value.resize(width, ' ');
        return value;
    };
    EXPECT_EQ(l.substr(0, 18), padded("7", 18));
    EXPECT_EQ(l.substr(18, 13), padded("R1", 13));
    EXPECT_EQ(l.substr(31, 23), "AB/12/345/6789/12345   ");
    EXPECT_EQ(l.substr(54, 17), padded("DOC9", 17));
    // The last two cells change places in print: the seventh cell, "3", starts at byte 71, and the
    // sixth, "2.5", comes after it at byte 78. The starts follow from the widths: 18 + 13 = 31, +
    // 23 = 54, + 17 = 71, + 7 = 78.
    EXPECT_EQ(l.substr(71, 7), "3      ");
    // The last column is not filled with blanks, so the line ends with the quantity itself.
    EXPECT_EQ(l.substr(78), "2.5");
    EXPECT_EQ(lines[1].text, b5("品名: 電腦"));
    EXPECT_EQ(lines[2].text, Big5String(std::string(106, '_')));
    // A cell wider than its column is never cut: the rest shifts right.
    const auto wide = print::attachmentEntry(CaseKind::WriteOff, row({ascii("1"), letters(15)}), 0);
    // 15 letters in a column of 13 bytes stay whole. The blank after them belongs to the next
    // column, which now starts two bytes late.
    EXPECT_EQ(wide[0].text.bytes().substr(18, 16), letters(15).bytes() + " ");
}

TEST(AttachmentLines, UseChangeUsageAndReasonContinueUnderTheirColumns) {
    // The first four values as they stand in each row below, 42 bytes in all: the starts are 0,
    // 19, 32 and 42. The product name is not among them, as it has a line of its own.
    const Big5String head = ascii("5") + Big5String(std::string(18, ' ')) + ascii("R1") +
                            Big5String(std::string(11, ' ')) + ascii("3") + Big5String(std::string(9, ' '));
    struct Row {
        const char* what;
        Big5String usage, reason;
        // The usage has 22 bytes from byte 42, then a blank, and the reason 20 bytes from byte 65.
        // A usage of 50 bytes is thus spread as 22 + 22 + 6 and a reason of 45 as 20 + 20 + 5.
        // When either goes on, both further lines are filled with blanks up to byte 65; when
        // neither does, they hold 21 blanks.
        Big5String l1Tail, l2, l3;  // l1 from byte 42
    };
    const Row rows[] = {
        {"short", b5("展覽"), b5("留用"),
         b5("展覽") + Big5String(std::string(18, ' ')) + ascii(" ") + b5("留用") + Big5String(std::string(16, ' ')),
         Big5String(std::string(21, ' ')), Big5String(std::string(21, ' '))},
        {"reason 45", ascii("U"), letters(20) + ascii("abcdefghijklmnopqrstABCDE"),
         ascii("U") + Big5String(std::string(21, ' ')) + ascii(" ") + letters(20),
         Big5String(std::string(65, ' ')) + ascii("abcdefghijklmnopqrst"),
         Big5String(std::string(65, ' ')) + ascii("ABCDE")},
        {"usage 50", letters(22) + ascii("abcdefghijklmnopqrstuv") + ascii("ABCDEF"), ascii("R"),
         letters(22) + ascii(" R") + Big5String(std::string(19, ' ')),
         Big5String(std::string(42, ' ')) + ascii("abcdefghijklmnopqrstuv "),
         Big5String(std::string(42, ' ')) + ascii("ABCDEF") + Big5String(std::string(17, ' '))},
        {"both long", letters(22) + ascii("u"), letters(20) + ascii("r"), letters(22) + ascii(" ") + letters(20),
         Big5String(std::string(42, ' ')) + ascii("u") + Big5String(std::string(22, ' ')) + ascii("r"),
         Big5String(std::string(65, ' '))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto lines = print::attachmentEntry(
            CaseKind::UseChange, row({ascii("5"), ascii("R1"), b5("電腦"), ascii("3"), r.usage, r.reason}), 0);
        // Two continuation lines are part of each entry even when blank, which makes it five lines
        // long, against four for Exemption and three for WriteOff.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].text, head + r.l1Tail);
        EXPECT_EQ(lines[1].text, r.l2);
        EXPECT_EQ(lines[2].text, r.l3);
        EXPECT_EQ(lines[3].text, b5("品名: 電腦"));
        EXPECT_EQ(lines[4].text, Big5String(std::string(106, '_')));
    }
}

// A number of lines and how they are expected to spread. A single line has an empty list, because
// its values go on the form itself and no attachment page is used.
struct Capacity {
    CaseKind kind;
    int n;
    std::vector<int> entriesPerPage;  // of the used pages
};

TEST(AttachmentPages, EntriesGoToPagesByCapacity) {
    // A page takes at most ten entries for Exemption and WriteOff but nine for UseChange, whose
    // entries are longer. Each limit is tried on both sides: 10 and 11, 9 and 10. The 99 UseChange
    // lines make eleven full pages.
    const Capacity rows[] = {
        {CaseKind::Exemption, 1, {}},       {CaseKind::Exemption, 2, {2}},
        {CaseKind::Exemption, 10, {10}},    {CaseKind::Exemption, 11, {10, 1}},
        {CaseKind::WriteOff, 20, {10, 10}}, {CaseKind::UseChange, 9, {9}},
        {CaseKind::UseChange, 10, {9, 1}},  {CaseKind::UseChange, 99, std::vector<int>(11, 9)},
    };
    for (const Capacity& r : rows) {
        SCOPED_TRACE(std::string(kindName(r.kind)) + " " + std::to_string(r.n));
        auto c = makeCase(r.kind, r.n);
        PageSet pages;
        const int linesPerEntry = r.kind == CaseKind::Exemption ? 4 : r.kind == CaseKind::WriteOff ? 3 : 5;
        EXPECT_EQ(print::attachmentPagesUsed(r.kind, r.n), static_cast<int>(r.entriesPerPage.size()));
        print::FillAttachmentPages(pages, c->screen, r.kind);
        const AttachmentFamily family = print::attachmentFamily(r.kind);
        // Runs over all the pages of the family, not just the used ones. A page beyond the list
        // expects 0 entries and must be empty.
        for (int k = 0; k < pages.attachmentPageCount(family); ++k) {
            const int expected =
                k < static_cast<int>(r.entriesPerPage.size()) ? r.entriesPerPage[static_cast<std::size_t>(k)] : 0;
            const auto& lines = pages.attachmentPage(family, k).listLines(print::kListArea);
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(expected * linesPerEntry)) << "page " << k;
        }
    }
    // The eleventh Exemption line is the only entry of the second page.
    auto c = makeCase(CaseKind::Exemption, 11);
    PageSet pages;
    print::FillAttachmentPages(pages, c->screen, CaseKind::Exemption);
    // Index 2 is the name line of the first entry on the page. The product names of makeCase end
    // in the line number, which tells the entries apart.
    EXPECT_EQ(pages.attachmentPage(AttachmentFamily::DA, 1).listLines(print::kListArea)[2].text,
              b5("品名: 筆記型電腦11"));
}

TEST(AttachmentPages, ALineWiderThanTheListIsSetSmallerThenWrapped) {
    // The list: 182.6 mm of 12 pt Kai, a byte being half the size (86 bytes a line).
    const print::Font kai{print::Typeface::Kai, 12, false};
    const double width = 182.6;
    // Sizes go down in half points until the text fits. At 12 pt a byte is about 2.117 mm, so 86
    // bytes take 182.0 of the 182.6 mm and 87 do not fit. At 11.5 pt up to 90 bytes do, at 10.5 pt
    // 98. The steps end at 7 pt, where 200 bytes still need two lines.
    struct Row {
        const char* what;
        Big5String text;
        bool wrap;
        double pointSize;  // 0: as it stands
        std::size_t lines;
        // With a start given, the last value alone is tried smaller first. After 78 bytes at 12 pt
        // about 17.5 mm remain, and 12 digits fit there at 8 pt. Twenty letters would not fit even
        // at 7 pt, so the whole line of 98 bytes goes to 10.5 pt and smallFrom is 0 again.
        std::size_t valueAt;    // where the line's last value begins (0: one text)
        std::size_t smallFrom;  // where the smaller size begins (0: the whole line)
    };
    const Row rows[] = {
        {"fits", letters(86), true, 0, 1, 0, 0},
        {"a byte too wide", letters(87), true, 11.5, 1, 0, 0},
        {"a write-off line with a 12-digit quantity", letters(78) + ascii("999999999999"), true, 11.5, 1, 0, 0},
        {"the 12-digit quantity alone set smaller", letters(78) + ascii("999999999999"), true, 8, 1, 78, 78},
        {"a quantity that fits keeps its size", letters(78) + ascii("99999999"), true, 0, 1, 78, 0},
        {"a value too wide beside its columns: the whole line", letters(78) + letters(20), true, 10.5, 1, 78, 0},
        {"a name of 120 bytes", b5("品名: ") + letters(120), true, 8, 1, 0, 0},
        {"the name alone set smaller", b5("品名: ") + letters(120), true, 8, 1, 6, 6},
        {"too wide at the smallest size", letters(200), true, 7, 2, 6, 0},
        {"the rule is cut, never set smaller", ascii(std::string(112, '_')), false, 0, 1, 0, 0},
        {"all paragraphs at one size", letters(10) + ascii("\r\n") + letters(100), true, 10, 2, 0, 0},
        {"a value after a line break: the whole line", letters(10) + ascii("\r\n") + letters(100), true, 10, 2, 12, 0},
        {"Chinese", chinese(44), true, 11.5, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const print::BoxLine line =
            print::setLineToFit(r.text, r.wrap, kai, width, print::CellWidthMeasure(), r.valueAt);
        // Fitting changes the size and the marks of the line, not its text: nothing is cut off or
        // broken up here, even for a rule that is to be cut when drawn.
        EXPECT_EQ(line.text, r.text);
        EXPECT_EQ(line.wrap, r.wrap);
        EXPECT_DOUBLE_EQ(line.pointSize, r.pointSize);
        EXPECT_EQ(line.smallFrom, r.smallFrom);
        // The count uses the same font, width and measure as the fitting. With a different
        // measure, a line set to fit could still break in two.
        EXPECT_EQ(print::printedLineCount(line, kai, width, print::CellWidthMeasure()), r.lines);
    }
}

TEST(AttachmentPages, AValueTooWideForItsColumnIsSetSmallerInItsColumn) {
    // Three columns of 7, 10 and 6 bytes and a last value, in 12 pt Kai (a byte
    // 2.117 mm) across a list of 60 bytes. A value set smaller keeps a blank of
    // its size before the next column.
    const print::Font kai{print::Typeface::Kai, 12, false};
    // Half of 12 pt in millimetres: 25.4 / 72 is one point, times 6. The column places and the
    // list width are given as multiples of it.
    const double byte = 25.4 / 72 * 6;
    const double width = 60 * byte;
    struct Row {
        const char* what;
        std::vector<Big5String> values;  // of the columns 0, 7, 17 and the last at 23
        // Empty when the line is drawn as one text. Otherwise the pieces with their places in mm
        // and sizes, 0 meaning the size of the line. Neighbouring columns that keep their size
        // form one piece, as "X     END" does for the third column and the last.
        std::vector<print::BoxSpan> spans;
        double pointSize;       // otherwise: of the line, or of its last value
        std::size_t smallFrom;  // where the smaller size begins (0: the whole line)
    };
    auto a = [](const char* t) { return ascii(t); };
    // Fifteen letters and a blank at 7.5 pt take exactly the room of ten bytes at 12 pt, since 16
    // x 7.5 = 10 x 12. With two blanks in front the value starts at byte 9 and has room for eight:
    // 13 x 7 = 91 is within 8 x 12 = 96, while 13 x 7.5 = 97.5 is not.
    const Row rows[] = {
        {"every value fits its column", {a("1"), a("AB"), a("X"), a("END")}, {}, 0, 0},
        {"the second too wide: it alone smaller, the others in place",
         {a("1"), letters(15), a("X"), a("END")},
         {{a("1") + ascii(std::string(6, ' ')), 0, 0}, {letters(15), 7 * byte, 7.5}, {a("X     END"), 17 * byte, 0}},
         0,
         0},
        {"blanks before a value are its column's place",
         {a("1"), a("  ") + letters(12), a("X"), a("END")},
         {{a("1") + ascii(std::string(6, ' ')), 0, 0}, {letters(12), 9 * byte, 7}, {a("X     END"), 17 * byte, 0}},
         0,
         0},
        {"only the last value too wide: the last value alone smaller",
         {a("1"), a("AB"), a("X"), letters(50)},
         {},
         8.5,
         23},
        {"too wide for its column at the smallest size: the line as a whole",
         {a("1"), letters(50), a("X"), a("END")},
         {},
         10.5,
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::size_t starts[] = {0, 7, 17, 23};
        // The last value has width 0: it has no column after it and may run to the end of the
        // list. For 50 letters that is 37 bytes of room at 12 pt, enough at 8.5 pt.
        const std::size_t widths[] = {7, 10, 6, 0};
        std::vector<print::ColumnValue> values;
        Big5String text;
        for (std::size_t i = 0; i < 4; ++i) {
            values.push_back({r.values[i], starts[i], widths[i]});
            // The filling does not shorten a value that is too long, so the plain text then has
            // later columns shifted right. The spans are what keeps them in place.
            text += widths[i] ? PadRightSpaces(r.values[i], static_cast<int>(widths[i])) : r.values[i];
        }
        // The start of the last value is counted from the end of the text, because a value too
        // wide moves it. With 15 letters in the second column the text has 31 bytes and the last
        // value starts at 28, not at 23.
        const print::BoxLine line = print::setColumnsToFit(text, values, kai, width, print::CellWidthMeasure(),
                                                           text.size() - r.values[3].size());
        EXPECT_EQ(line.text, text);
        ASSERT_EQ(line.spans.size(), r.spans.size());
        for (std::size_t i = 0; i < r.spans.size(); ++i) {
            EXPECT_EQ(line.spans[i].text, r.spans[i].text) << i;
            // The places are products of fractions, so a small tolerance is allowed. The sizes are
            // steps of half a point and are compared as equal doubles.
            EXPECT_NEAR(line.spans[i].x, r.spans[i].x, 0.001) << i;
            EXPECT_DOUBLE_EQ(line.spans[i].pointSize, r.spans[i].pointSize) << i;
        }
        EXPECT_DOUBLE_EQ(line.pointSize, r.pointSize);
        EXPECT_EQ(line.smallFrom, r.smallFrom);
        EXPECT_EQ(print::printedLineCount(line, kai, width, print::CellWidthMeasure()), 1u);
    }
}

TEST(AttachmentPages, OnlyTheSeparatorIsCutInsteadOfWrapped) {
    auto c = makeCase(CaseKind::WriteOff, 2);
    PageSet pages;
    print::FillAttachmentPages(pages, c->screen, CaseKind::WriteOff);
    const auto& lines = pages.attachmentPage(AttachmentFamily::DB, 0).listLines(print::kListArea);
    ASSERT_EQ(lines.size(), 6u);
    // The first of the two entries, in the order columns, name, separator. The values may break
    // over lines when they do not fit even at the smallest size, but the rule must stay one line.
    EXPECT_TRUE(lines[0].wrap);
    EXPECT_TRUE(lines[1].wrap);
    EXPECT_FALSE(lines[2].wrap);
}

// Every cell of every line at the longest the column allows, the names Latin
// words without a blank (part numbers), as a loaded file may hold them.
void fillLongest(MainScreen& s, CaseKind kind, int n) {
    // The name carries the line number so that names differ. Extension has no case of its own: it
    // would fall to the default branch, which writes the six UseChange cells.
    ProductGrid& g = s.gridFor(kind);
    g.setRowCount(n + 1);
    auto word = [](std::size_t bytes, char c) { return ascii(std::string(bytes, c)); };
    for (int i = 1; i <= n; ++i) {
        const std::string no = std::to_string(i);
        const Big5String name = ascii("P" + no + "-") + word(120 - no.size() - 2, 'W');
        switch (kind) {
            case CaseKind::Exemption:
                g.setDataRow(
                    i, {ascii(no), word(12, '8'), name, word(50, 'S'), word(50, 'M'), word(12, '9'), word(3, 'U')});
                break;
            case CaseKind::WriteOff:
                g.setDataRow(
                    i, {ascii(no), word(5, '1'), name, word(20, 'E'), word(14, 'D'), word(12, '9'), word(5, '7')});
                break;
            // Thirty characters are 60 bytes, which fits the 22 + 22 + 22 bytes of the usage and
            // the 20 + 20 + 20 of the reason. Both therefore use all three of their lines.
            default: g.setDataRow(i, {ascii(no), word(5, '1'), name, word(8, '9'), chinese(30), chinese(30)}); break;
        }
    }
}

// The printed lines of a page's list, as the painter breaks them.
std::size_t printedLines(const print::Page& page) {
    const print::FieldDef& area = page.field(print::kListArea);
    std::size_t lines = 0;
    for (const print::BoxLine& l : page.listLines(print::kListArea)) {
        // A stored line may take several printed ones, so the size of the list is not enough to
        // tell whether a page overflows. Font and width come from the page itself, since pages
        // have their own list areas.
        lines += print::printedLineCount(l, area.font, area.width, print::CellWidthMeasure());
    }
    return lines;
}

// A print drawn as it goes fills each page when it is drawn and empties its
// list once composed; the pages it draws are the pages of a print filled whole,
// past the built-in pages too.
TEST(AttachmentPages, PagesFilledOneAtATimeAreThePagesFilledWhole) {
    // The first three counts need more than twelve pages even at full capacity, for instance at
    // least 15 for 150 Exemption lines. The last needs only one page, and checks the end right
    // after the first.
    const std::pair<CaseKind, int> cases[] = {
        {CaseKind::Exemption, 150}, {CaseKind::WriteOff, 131}, {CaseKind::UseChange, 120}, {CaseKind::Exemption, 2}};
    for (const auto& [kind, n] : cases) {
        SCOPED_TRACE(kindName(kind));
        PrintCase c;
        fillHeader(c.screen, kind);
        fillLongest(c.screen, kind, n);
        PageSet whole;
        const int used = print::FillAttachmentPages(whole, c.screen, kind);
        const AttachmentFamily family = print::attachmentFamily(kind);
        PageSet pages;
        const print::CellWidthMeasure measure;
        print::AttachmentFiller filler(pages, c.screen, kind, measure);
        int k = 0;
        // Each call fills one page and hands it out; null means that no entry is left. The page is
        // used up within the loop body, before the next call.
        while (print::Page* page = filler.next()) {
            ASSERT_LT(k, used);
            // The filler hands out the set's own page, not a copy. Clearing the list below
            // therefore really empties it in the set.
            EXPECT_EQ(page, &pages.attachmentPage(family, k));
            EXPECT_EQ(page->listLines(print::kListArea), whole.attachmentPage(family, k).listLines(print::kListArea))
                << "page " << k;
            // Composing has to come before the clearing, as afterwards the entries are gone. The
            // comparison is by number of items; the lines themselves are compared just above.
            EXPECT_EQ(page->compose().items.size(), whole.attachmentPage(family, k).compose().items.size());
            // Empties the page as a print drawn as it goes would. The pages that follow must come
            // out the same, so the filler cannot look back at earlier lists to find its place.
            page->clearList(print::kListArea);
            ++k;
        }
        EXPECT_EQ(k, used);
        EXPECT_EQ(filler.pagesFilled(), used);
        // Asking again after the end must give null again and not start over.
        EXPECT_EQ(filler.next(), nullptr);
    }
}

TEST(AttachmentPages, NoEntryIsLeftOffWithTheLongestValues) {
    const std::pair<CaseKind, int> cases[] = {
        {CaseKind::Exemption, 120}, {CaseKind::WriteOff, 120}, {CaseKind::UseChange, 99}};
    for (const auto& [kind, n] : cases) {
        SCOPED_TRACE(kindName(kind));
        PrintCase c;
        fillHeader(c.screen, kind);
        fillLongest(c.screen, kind, n);
        PageSet pages;
        const int used = print::FillAttachmentPages(pages, c.screen, kind);
        const AttachmentFamily family = print::attachmentFamily(kind);
        // Counts the lines that start with the name label. An entry has exactly one, so the total
        // equals the number of entries however they spread over the pages. An entry dropped or
        // printed twice between pages would change it.
        int names = 0;
        for (int k = 0; k < used; ++k) {
            const print::Page& page = pages.attachmentPage(family, k);
            const print::FieldDef& area = page.field(print::kListArea);
            // Guards the bottom edge: the lines are counted as printed, after any breaking,
            // against what the height of this page's area holds in its font.
            EXPECT_LE(printedLines(page), static_cast<std::size_t>(print::linesThatFit(area.height, area.font)))
                << "page " << k;
            for (const print::BoxLine& l : page.listLines(print::kListArea)) {
                // A search from the back limited to position 0, which makes it a test for a
                // beginning. The label inside a longer text does not count.
                if (l.text.bytes().rfind(b5("品名: ").bytes(), 0) == 0) ++names;
            }
        }
        EXPECT_EQ(names, n);
        // A name wider than the area is set smaller until it takes one line.
        const auto& first = pages.attachmentPage(family, 0).listLines(print::kListArea);
        const auto name = std::find_if(first.begin(), first.end(), [](const print::BoxLine& l) {
            return l.text.bytes().rfind(b5("品名: ").bytes(), 0) == 0;
        });
        ASSERT_NE(name, first.end());
        const print::FieldDef& area = pages.attachmentPage(family, 0).field(print::kListArea);
        EXPECT_EQ(print::printedLineCount(*name, area.font, area.width, print::CellWidthMeasure()), 1u);
        // The name line must carry a size of its own, below that of the list but not below the
        // smallest allowed. A size of 0, meaning unchanged, would fail the second check.
        EXPECT_LT(name->pointSize, area.font.pointSize);
        EXPECT_GE(name->pointSize, print::kSmallestPointSize);
        // The sheets of the print are the form and exactly the pages filled.
        const auto doc = print::ComposePrintRun(c.screen);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->pages.size(), static_cast<std::size_t>(used + 1));
    }
}

TEST(AttachmentPages, AnEntryThatDoesNotFitMovesWholeToTheNextPage) {
    // Column cells far wider than their columns (a loaded file): an entry takes
    // so many printed lines that fewer than ten fit the first page; the next
    // entry goes whole on the next page.
    PrintCase c;
    fillHeader(c.screen, CaseKind::Exemption);
    ProductGrid& g = c.screen.gridFor(CaseKind::Exemption);
    const std::size_t n = 10;
    g.setRowCount(static_cast<int>(n) + 1);
    for (int i = 1; i <= static_cast<int>(n); ++i) {
        // The second cell has 242 bytes, three words with blanks between them, far beyond what one
        // line holds even at the smallest size. The column line must therefore break, and an entry
        // is taller than its four stored lines.
        g.setDataRow(i, {ascii(std::to_string(i)), letters(80) + ascii(" ") + letters(80) + ascii(" ") + letters(80),
                         b5("電腦") + ascii(std::to_string(i)), ascii("S"), ascii("M"), ascii("1"), ascii("PCE")});
    }
    PageSet pages;
    const print::FieldDef& area = pages.attachmentPage(AttachmentFamily::DA, 0).field(print::kListArea);
    std::size_t perEntry = 0;
    // Works out the height of one entry in printed lines, in the way the pages are filled. The
    // separator is passed as a line that may wrap, which does not change the sum: set smaller or
    // cut, it takes one line.
    for (const print::EntryLine& l : print::attachmentEntry(CaseKind::Exemption, g.dataRow(1), 0)) {
        perEntry += print::printedLineCount(
            print::setLineToFit(l.text, true, area.font, area.width, print::CellWidthMeasure(), l.valueAt), area.font,
            area.width, print::CellWidthMeasure());
    }
    // Whole division, since an entry is not split: lines left over at the foot of the page stay
    // blank.
    const std::size_t fitting = static_cast<std::size_t>(print::linesThatFit(area.height, area.font)) / perEntry;
    // Makes sure the height decides here. If ten entries fitted, the limit of ten per page would
    // end the page and the test would show nothing about height.
    ASSERT_LT(fitting, 10u);
    const int used = print::FillAttachmentPages(pages, c.screen, CaseKind::Exemption);
    ASSERT_EQ(used, 2);
    const auto& page1 = pages.attachmentPage(AttachmentFamily::DA, 0).listLines(print::kListArea);
    const auto& page2 = pages.attachmentPage(AttachmentFamily::DA, 1).listLines(print::kListArea);
    EXPECT_EQ(page1.size(), fitting * 4);
    EXPECT_EQ(page2.size(), (n - fitting) * 4);
    const std::string next = std::to_string(fitting + 1);
    // The blank after the number makes the match exact, so that an entry 1 could not pass for
    // entry 10.
    EXPECT_EQ(page2[0].text.bytes().substr(0, next.size() + 1), next + " ");
    EXPECT_EQ(page2[2].text, b5("品名: 電腦") + ascii(next));
    for (int k = 0; k < 2; ++k) {
        const print::Page& page = pages.attachmentPage(AttachmentFamily::DA, k);
        const print::FieldDef& list = page.field(print::kListArea);
        EXPECT_LE(printedLines(page), static_cast<std::size_t>(print::linesThatFit(list.height, list.font)));
    }
    EXPECT_EQ(print::ComposePrintRun(c.screen)->pages.size(), 3u);
}

TEST(AttachmentPages, LinesPastTheTwelfthPageContinueOnFurtherPages) {
    auto c = makeCase(CaseKind::Exemption, 125);
    PageSet pages;
    print::FillAttachmentPages(pages, c->screen, CaseKind::Exemption);
    // Twelve pages of ten hold 120 lines, and the remaining five go on a page made for them, with
    // index 12.
    ASSERT_EQ(pages.attachmentPageCount(AttachmentFamily::DA), 13);
    const print::Page& extra = pages.attachmentPage(AttachmentFamily::DA, 12);
    EXPECT_EQ(extra.name(), "KVA0416_RPTDA_12");
    EXPECT_TRUE(std::any_of(extra.texts().begin(), extra.texts().end(),
                            [](const print::FixedText& t) { return t.text == b5("頁次:13"); }));
    const auto& lines = extra.listLines(print::kListArea);
    ASSERT_EQ(lines.size(), 5u * 4);
    EXPECT_EQ(lines[2].text, b5("品名: 筆記型電腦121"));
    // Four lines to an entry and the name third, so the fifth entry has its name at 4 x 4 + 2 =
    // 18.
    EXPECT_EQ(lines[18].text, b5("品名: 筆記型電腦125"));
    // A shorter list afterwards leaves the extra page empty.
    fillProducts(c->screen, CaseKind::Exemption, 3);
    // The extra page remains in the set after a long print. Filling has to empty every page it
    // does not use, or old entries would still stand on this one.
    print::FillAttachmentPages(pages, c->screen, CaseKind::Exemption);
    EXPECT_TRUE(pages.attachmentPage(AttachmentFamily::DA, 12).listLines(print::kListArea).empty());
    EXPECT_TRUE(pages.attachmentPage(AttachmentFamily::DA, 1).listLines(print::kListArea).empty());
}

TEST(AttachmentPages, DbHeadingsFollowTheKindPrinted) {
    // Both kinds print on the DB pages, and this one set serves them in turn. The headings must be
    // written anew for each print, including those the other kind leaves empty.
    PageSet pages;
    auto useChange = makeCase(CaseKind::UseChange, 30);
    useChange->screen.setChecked(Control::CheckBox8, true);
    print::FillAttachmentPages(pages, useChange->screen, CaseKind::UseChange);
    // Thirty lines at nine a page use the pages 0 to 3, so 5 and 10 have no entries here and yet
    // get the headings of the kind.
    for (int k : {0, 2, 5, 10}) {
        SCOPED_TRACE(k);
        const print::Page& p = pages.attachmentPage(AttachmentFamily::DB, k);
        EXPECT_EQ(p.fieldText("QRLabel1"), b5("進口報單項次"));
        EXPECT_EQ(p.fieldText("QRLabel6"), b5("數量    補辦檢驗用途"));
        EXPECT_EQ(p.fieldText("QRLabel5"), b5("變更原因"));
        // Fields that only the WriteOff headings use. They have to be emptied, or a heading would
        // stand above a column that is not there.
        for (const char* f : {"QRLabel2", "QRLabel4", "QRLabel7"}) EXPECT_EQ(p.fieldText(f), Big5String()) << f;
    }
    useChange->screen.setChecked(Control::CheckBox8, false);
    print::FillAttachmentPages(pages, useChange->screen, CaseKind::UseChange);
    EXPECT_EQ(pages.attachmentPage(AttachmentFamily::DB, 0).fieldText("QRLabel6"), b5("數量    變更用途"));

    auto writeOff = makeCase(CaseKind::WriteOff, 30);
    print::FillAttachmentPages(pages, writeOff->screen, CaseKind::WriteOff);
    for (int k : {0, 2, 5, 11}) {
        SCOPED_TRACE(k);
        const print::Page& p = pages.attachmentPage(AttachmentFamily::DB, k);
        // The page with the two declaration heading lines in each other's fields: the upper line,
        // 出口報單, is in QRLabel4 there and in QRLabel5 elsewhere.
        const bool swapped = k == 2;
        EXPECT_EQ(p.fieldText("QRLabel6"), b5("出口報單號碼"));
        EXPECT_EQ(p.fieldText("QRLabel2"), b5("核銷文件號碼"));
        EXPECT_EQ(p.fieldText(swapped ? "QRLabel4" : "QRLabel5"), b5("出口報單"));
        EXPECT_EQ(p.fieldText(swapped ? "QRLabel5" : "QRLabel4"), b5("項次"));
        EXPECT_EQ(p.fieldText("QRLabel7"), b5("數量"));
    }
}

// ---------------------------------------------------------------- breaking lines

TEST(WrapText, MeasuresAboutAsMuchTextAsItBreaks) {
    // However long the text, each line costs measurements of text about as long
    // as the line: the measured characters grow with the text, not its square.
    for (std::size_t n : {1000u, 10000u, 100000u}) {
        SCOPED_TRACE(n);
        // One word without a blank, so there is no place to break but between letters, and each
        // full line has 66 of them.
        const std::u16string text(n, u'W');
        std::size_t measured = 0;
        // Each character is one unit wide and the width asked for is 66. Adding up the lengths
        // handed over shows how much text is measured, which does not depend on the speed of the
        // machine.
        const print::WidthOf widthOf = [&](std::u16string_view t) {
            measured += t.size();
            return static_cast<double>(t.size());
        };
        const auto lines = print::wrapParagraph(text, widthOf, 66);
        // Division rounded up: 1000 letters make 15 full lines and a sixteenth with the last 10.
        EXPECT_EQ(lines.size(), (n + 65) / 66);
        // The factor leaves room for several tries per line. Measuring the whole remaining text
        // once per line would come to about 76 million characters for 100000 letters, against the
        // 1.6 million allowed.
        EXPECT_LT(measured, 16 * n);
        // Only the lines asked for are made.
        measured = 0;
        EXPECT_EQ(print::wrapParagraph(text, widthOf, 66, 2).size(), 2u);
        // The limit does not contain n: two lines must cost the same from a long text as from a
        // short one.
        EXPECT_LT(measured, 16 * 66 * 2);
    }
}

// ---------------------------------------------------------------- ordering write-off lines

std::vector<Big5String> column(const ProductGrid& g, int col) {
    std::vector<Big5String> out;
    // Row 0 is the heading, so the lines run from 1 up to and including the count.
    for (int r = 1; r <= g.dataRowCount(); ++r) out.push_back(g.cell(col, r));
    return out;
}

// Replaces the lines of the grid, with one row more than the lines for the heading. A row may be
// given short: in the tables below the cells left out are expected to read as empty.
void setRows(ProductGrid& g, const std::vector<std::vector<Big5String>>& rows) {
    g.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) g.setDataRow(static_cast<int>(i) + 1, rows[i]);
}

TEST(SortWriteOffLines, OrdersByItemAsANumberOfUpToThreeDigitsThenByTheOtherColumns) {
    struct Row {
        const char* what;
        std::vector<std::vector<Big5String>> rows;
        // What the first two columns hold afterwards. The ordering also rewrites the item: "012"
        // comes back as "12", while in comparison "3" counts as three digits and so comes before
        // "12". "1000" is already longer and stands before "200" by its first character.
        std::vector<Big5String> items, column1;
    };
    const Row rows[] = {
        {"3 12 1", {{ascii("3")}, {ascii("12")}, {ascii("1")}}, {ascii("1"), ascii("3"), ascii("12")}, {{}, {}, {}}},
        // filled to three bytes only: longer items compare as text
        {"1000 200", {{ascii("200")}, {ascii("1000")}}, {ascii("1000"), ascii("200")}, {{}, {}}},
        {"leading zeros dropped",
         {{ascii("012")}, {ascii("002")}, {ascii("7")}},
         {ascii("2"), ascii("7"), ascii("12")},
         {{}, {}, {}}},
        {"equal items by 商品列號, letters without case",
         {{ascii("5"), ascii("b2")}, {ascii("5"), ascii("B1")}, {ascii("5"), ascii("a9")}},
         {ascii("5"), ascii("5"), ascii("5")},
         {ascii("a9"), ascii("B1"), ascii("b2")}},
        // an empty cell stands as "***", which comes before digits and letters
        {"empty cell first",
         {{ascii("5"), ascii("1")}, {ascii("5"), Big5String()}},
         {ascii("5"), ascii("5")},
         {Big5String(), ascii("1")}},
        // the second byte of a Chinese character is not a letter to fold:
        // A4 61 comes after A4 41 although 0x61 is "a" and 0x41 is "A"
        {"Chinese not folded",
         {{ascii("5"), bytes("\xA4\x61")}, {ascii("5"), bytes("\xA4\x41")}},
         {ascii("5"), ascii("5")},
         {bytes("\xA4\x41"), bytes("\xA4\x61")}},
        // rows without an item keep their order after the ordered rows
        {"empty items kept",
         {{Big5String(), ascii("x1")},
          {ascii("9"), ascii("n9")},
          {Big5String(), ascii("x2")},
          {ascii("4"), ascii("n4")}},
         {ascii("4"), ascii("9"), Big5String(), Big5String()},
         {ascii("n4"), ascii("n9"), ascii("x1"), ascii("x2")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PrintCase c;
        ProductGrid& g = c.screen.grid(GridKind::WriteOffProducts);
        setRows(g, r.rows);
        EXPECT_TRUE(print::SortWriteOffLines(c.screen));
        EXPECT_EQ(column(g, 0), r.items);
        EXPECT_EQ(column(g, 1), r.column1);
        // An ordering that succeeds shows no message.
        EXPECT_TRUE(c.prompts.shown.empty());
    }
}

TEST(SortWriteOffLines, FollowsTheTraditionalChineseTextOrderIgnoringCase) {
    // The keys compare as text of the Taiwan locale at secondary strength: the
    // separator "|" and the "***" of an empty cell come before digits and
    // letters, letter case does not count, Chinese names go by their strokes,
    // and rows whose keys are equal keep their order.
    struct Row {
        const char* what;
        std::vector<std::vector<Big5String>> rows;  // item, 商品列號, 品名
        std::vector<Big5String> column1;            // 商品列號 after the ordering
    };
    // Builds a row of item, 商品列號 and 品名; the name is empty unless a row needs it to decide the
    // order.
    auto line = [](const char* item, const char* rowNo, const char* name = "") {
        return std::vector<Big5String>{b5(item), b5(rowNo), b5(name)};
    };
    // Only the item is ordered as a number. 商品列號 compares as text, so "12" comes before "2". "1"
    // comes before "10" because the separator follows the 1 in its key, where the other key has a
    // 0, and the separator is the lower of the two.
    const Row rows[] = {
        {"prefixes",
         {line("5", "12"), line("5", "11"), line("5", "10"), line("5", "2"), line("5", "1")},
         {b5("1"), b5("10"), b5("11"), b5("12"), b5("2")}},
        {"a shorter number first",
         {line("5", "1000"), line("5", "100"), line("5", "10")},
         {b5("10"), b5("100"), b5("1000")}},
        {"letter case", {line("5", "b2"), line("5", "B1"), line("5", "A3")}, {b5("A3"), b5("B1"), b5("b2")}},
        {"equal but for case: kept in order",
         {line("5", "ab"), line("5", "AB"), line("5", "Ab")},
         {b5("ab"), b5("AB"), b5("Ab")}},
        {"Chinese names by strokes",
         {line("5", "X", "電腦"), line("5", "X", "一號"), line("5", "X", "丁字尺")},
         {b5("X"), b5("X"), b5("X")}},
        {"empty cells first", {line("5", "a"), line("5", ""), line("5", "1")}, {b5(""), b5("1"), b5("a")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PrintCase c;
        ProductGrid& g = c.screen.grid(GridKind::WriteOffProducts);
        setRows(g, r.rows);
        ASSERT_TRUE(print::SortWriteOffLines(c.screen));
        EXPECT_EQ(column(g, 1), r.column1);
        // All three rows have "X" as 商品列號, so the check above cannot tell them apart and the names
        // have to be read. One stroke comes first, then two, then the many of 電.
        if (std::string(r.what) == "Chinese names by strokes") {
            EXPECT_EQ(column(g, 2), (std::vector<Big5String>{b5("一號"), b5("丁字尺"), b5("電腦")}));
        }
    }
}

TEST(SortWriteOffLines, OrdersByEveryKeyColumnInTurn) {
    // Same item; the key goes on with 商品列號, 品名, 出口報單, 其他核銷文件號碼,
    // 核銷項次 and last 核銷數量: each row differs from the next in one column.
    PrintCase c;
    ProductGrid& g = c.screen.grid(GridKind::WriteOffProducts);
    // The lowest row of all, with "a" in each column after the item. A row with "b" in one column
    // comes after it, and the further forward that column is in the key, the later.
    const std::vector<Big5String> base = {ascii("1"), ascii("a"), ascii("a"), ascii("a"),
                                          ascii("a"), ascii("a"), ascii("a")};
    std::vector<std::vector<Big5String>> rows;
    // Read backwards this is the order of the key: 1, 2, 3, 4, 6, 5. The last two are turned round
    // against the grid, as they are in the printed columns.
    for (int col : {5, 6, 4, 3, 2, 1}) {  // from the least to the most significant
        std::vector<Big5String> r = base;
        r[static_cast<std::size_t>(col)] = ascii("b");
        rows.push_back(r);
    }
    // Goes in last and has to come out first, so an ordering that does nothing cannot pass.
    rows.push_back(base);
    setRows(g, rows);
    ASSERT_TRUE(print::SortWriteOffLines(c.screen));
    EXPECT_EQ(g.dataRow(1), base);
    int row = 2;
    for (int col : {5, 6, 4, 3, 2, 1}) {
        // Each row is recognised by the column that holds its "b", which shows the weight of that
        // column among the others.
        EXPECT_EQ(g.cell(col, row++), ascii("b")) << "column " << col;
    }
}

TEST(SortWriteOffLines, AnItemThatIsNoWholeNumberStopsWithTheGridUnchanged) {
    // Filling up to three bytes puts zeros in front, so " 5" turns into "0 5" and "-1" into "0-1",
    // which are no numbers. "1 " fails by its blank at the end.
    for (const char* item : {"abc", " 5", "-1", "1 ", "+", " "}) {
        SCOPED_TRACE(item);
        PrintCase c;
        fillHeader(c.screen, CaseKind::WriteOff);
        ProductGrid& g = c.screen.grid(GridKind::WriteOffProducts);
        // The bad item stands between two good ones, and the first, "012", would lose its zero in
        // an ordering. All items must therefore be checked before the first cell is written.
        setRows(g, {{ascii("012"), ascii("z")}, {ascii(item), ascii("y")}, {ascii("3"), ascii("x")}});
        // Copies of the rows, taken before the call, as the grid itself may be changed by it.
        std::vector<ProductGrid::Row> before;
        for (int r = 1; r <= g.dataRowCount(); ++r) before.push_back(g.dataRow(r));

        EXPECT_FALSE(print::SortWriteOffLines(c.screen));
        for (int r = 1; r <= g.dataRowCount(); ++r) EXPECT_EQ(g.dataRow(r), before[static_cast<std::size_t>(r - 1)]);
        ASSERT_EQ(c.prompts.shown.size(), 1u);
        EXPECT_EQ(c.prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
        // The message quotes the item in its brackets exactly as typed, blanks included, so that
        // the user can find the line.
        EXPECT_NE(c.prompts.shown[0].message.find(std::string("「") + item + "」"), std::string::npos);

        // The print run stops too: no document.
        c.prompts.shown.clear();
        EXPECT_FALSE(print::ComposePrintRun(c.screen));
        EXPECT_EQ(c.prompts.shown.size(), 1u);
        EXPECT_EQ(g.dataRowCount(), 3);
        EXPECT_EQ(g.dataRow(1), before[0]);
    }
    // Three bytes with a sign or leading blanks are whole numbers (in the
    // locale's text order a blank comes before "-", and "-" before "+").
#ifdef _WIN32
    GTEST_SKIP() << "Wine's zh-TW sorting orders blanks and signs unlike ICU's";
#endif
    PrintCase c;
    // The order is that of the key text and not of the value, or -12 would be first. The cells are
    // rewritten as plain numbers: "  9" becomes "9" and "+07" becomes "7", while "-12" stays.
    setRows(c.screen.grid(GridKind::WriteOffProducts), {{ascii("  9")}, {ascii("-12")}, {ascii("+07")}});
    EXPECT_TRUE(print::SortWriteOffLines(c.screen));
    EXPECT_EQ(column(c.screen.grid(GridKind::WriteOffProducts), 0),
              (std::vector<Big5String>{ascii("9"), ascii("-12"), ascii("7")}));
}

// ---------------------------------------------------------------- the print run

TEST(PrintRun, SheetsPerKindAndNumberOfLines) {
    struct Row {
        CaseKind kind;
        int n;
        int sheets;
    };
    // One sheet for the form and, from two lines on, the attachment pages: 11 Exemption lines need
    // 1 + 2 sheets and 121 need 1 + 13. UseChange with nine to a page has 1 + 11 for 99 lines and
    // 1 + 12 for 100.
    const Row rows[] = {
        {CaseKind::Exemption, 0, 1},  {CaseKind::Exemption, 1, 1},    {CaseKind::Exemption, 2, 2},
        {CaseKind::Exemption, 11, 3}, {CaseKind::Exemption, 120, 13}, {CaseKind::Exemption, 121, 14},
        {CaseKind::WriteOff, 2, 2},   {CaseKind::WriteOff, 120, 13},  {CaseKind::UseChange, 9, 2},
        {CaseKind::UseChange, 10, 3}, {CaseKind::UseChange, 99, 12},  {CaseKind::UseChange, 100, 13},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(kindName(r.kind)) + " " + std::to_string(r.n));
        auto c = makeCase(r.kind, r.n);
        const auto doc = print::ComposePrintRun(c->screen);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->pages.size(), static_cast<std::size_t>(r.sheets));
        EXPECT_EQ(doc->pages[0].name, r.kind == CaseKind::Exemption  ? "KVA0416_RPT"
                                      : r.kind == CaseKind::WriteOff ? "KVA0416_RPT_2"
                                                                     : "KVA0416_RPT_4");
        // The form is sheet 0, so sheet k is attachment page k - 1. The names also show that the
        // pages come in order, with none skipped.
        for (std::size_t k = 1; k < doc->pages.size(); ++k) {
            EXPECT_EQ(doc->pages[k].name,
                      print::attachmentPageName(print::attachmentFamily(r.kind), static_cast<int>(k - 1)));
        }
    }
    // Extension prints its form alone, whatever the write-off grid holds.
    auto c = makeCase(CaseKind::Extension, 0);
    // Lines in a grid of another kind, filled in after the case is made. They must not bring
    // attachment pages into this print.
    fillProducts(c->screen, CaseKind::WriteOff, 30);
    const auto doc = print::ComposePrintRun(c->screen);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(doc->pages[0].name, "KVA0416_RPT_3");
}

TEST(PrintRun, WriteOffPrintLeavesTheGridInItsNewOrder) {
    auto c = makeCase(CaseKind::WriteOff, 0);
    ProductGrid& g = c->screen.grid(GridKind::WriteOffProducts);
    // The second column moves along with the first, which shows that whole rows are exchanged and
    // not just the items.
    setRows(g, {{ascii("3"), ascii("c")}, {ascii("012"), ascii("b")}, {ascii("1"), ascii("a")}});
    const auto doc = print::ComposePrintRun(c->screen);
    ASSERT_TRUE(doc);
    EXPECT_EQ(column(g, 0), (std::vector<Big5String>{ascii("1"), ascii("3"), ascii("12")}));
    EXPECT_EQ(column(g, 1), (std::vector<Big5String>{ascii("a"), ascii("c"), ascii("b")}));
    // One line is not ordered (there is nothing to order it against).
    setRows(g, {{ascii("012"), ascii("b")}});
    ASSERT_TRUE(print::ComposePrintRun(c->screen));
    // The item keeps its leading zero, since the rewriting belongs to the ordering and a single
    // line does not go through it.
    EXPECT_EQ(g.cell(0, 1), ascii("012"));
}

TEST(PrintRun, TheComposedDocumentIsACopy) {
    auto c = makeCase(CaseKind::Exemption, 1);
    // Both prints fill this same set. The second overwrites the pages the first was composed from,
    // so a document that only referred to them would change with it.
    PageSet pages;
    const auto first = print::ComposePrintRun(c->screen, pages);
    ASSERT_TRUE(first);
    // A copy by value made before the second print, to compare the first document with later.
    const print::Document kept = *first;
    c->screen.setText(Control::Edit1, b5("別的公司"));
    fillProducts(c->screen, CaseKind::Exemption, 30);
    const auto second = print::ComposePrintRun(c->screen, pages);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->pages.size(), 1u);
    // Thirty lines take three attachment pages, and the form is the fourth sheet.
    EXPECT_EQ(second->pages.size(), 4u);
    // Gathers the text items and the first line of each box. It needs every box item to have at
    // least one line, as the first is read without a check.
    auto texts = [](const print::ComposedPage& p) {
        std::vector<Big5String> out;
        for (const print::Item& i : p.items) {
            if (const auto* t = std::get_if<print::TextItem>(&i)) out.push_back(t->text);
            if (const auto* b = std::get_if<print::BoxItem>(&i)) out.push_back(b->lines[0].text);
        }
        return out;
    };
    EXPECT_EQ(texts(first->pages[0]), texts(kept.pages[0]));
    // The second print has another applicant and refers to an attached list, so its form must
    // differ. Without this the comparison above would also hold if the new values had not reached
    // the page.
    EXPECT_NE(texts(second->pages[0]), texts(kept.pages[0]));
}

}  // namespace
}  // namespace kva::test
