/*
 * Builds the layouts of the four application forms and of the two families of attachment pages,
 * and hands them out for filling. The constructor makes each form from tables of texts and rules,
 * then adds its fields from kFormFields, and makes the first attachment pages of both families;
 * attachmentPage() makes further ones when they are asked for. Pages are handed out by reference,
 * so whatever is set on one stays in the set until it is set again. Positions are millimetres on
 * the sheet, and a label, its rule and its field are separate entries that must be moved together.
 */
#include "print/page_set.h"

#include <stdexcept>

#include "print/form_table.h"

namespace kva::print {

namespace {

constexpr double kCentre = kSheetWidth / 2;

Font kai(double pt, bool bold = false) {
    return Font{Typeface::Kai, pt, bold};
}
Font arial(double pt) {
    return Font{Typeface::Arial, pt, false};
}

// The rows give y before x, the reverse of Page::addText(), so that a form's table reads down the
// sheet. The text must be UTF-8, as addText() converts it to Big5.
struct TextRow {
    double y, x;  // x < 0: centred on the page
    const char* text;
    double pt;
    bool bold = false;
};

struct RuleRow {
    double y, x1, x2;
};

void addTexts(Page& page, std::initializer_list<TextRow> rows) {
    for (const TextRow& r : rows) {
        // A negative x is only a marker and never a position: a row {37, -1, ...} is drawn around
        // kCentre at y 37.
        if (r.x < 0) {
            page.addText(kCentre, r.y, kai(r.pt, r.bold), r.text, Anchor::Centre);
        } else {
            page.addText(r.x, r.y, kai(r.pt, r.bold), r.text);
        }
    }
}

void addRules(Page& page, std::initializer_list<RuleRow> rows) {
    for (const RuleRow& r : rows) {
        page.addRule(r.y, r.x1, r.x2);
    }
}

// The fields of the kind's form from their rows: check marks are always 12 pt
// Kai, a row with a size of its own takes Kai at that size, the other fields
// the page's field font. The places the values may take reach up to the next
// text on their right and below; a value wrapped at the smallest size steps
// over the form's rules in its place. A field that changes its wording starts
// with its first.
void addFormFields(Page& page, CaseKind kind, Font fieldFont) {
    for (const FormField& r : kFormFields) {
        // The table holds the rows of all forms together. Names need to be unique only within one
        // kind, since each form is a page of its own; a repeat within a kind makes addField()
        // throw, and with it the PageSet constructor.
        if (r.kind != kind) {
            continue;
        }
        // The row's own size is tested first, then the check kind, and the page's font comes last.
        // The row's bold flag therefore counts only where the row also gives a size.
        const Font font = r.pt > 0 ? kai(r.pt, r.bold) : r.type == FieldKind::Check ? kai(12) : fieldFont;
        page.addField(FieldDef{std::string(r.name), r.type, r.x, r.y, r.width, r.height, font,
                               r.centred ? Anchor::Centre : Anchor::Left});
        // The FieldDef above leaves both edges at 0, so a row without a place stays unlimited on
        // the right and below. A row should give both edges, because compose() uses a place only
        // when both lie beyond the field's corner.
        if (r.right > 0 || r.bottom > 0) {
            page.setPlace(r.name, r.right, r.bottom);
        }
        // This has to follow addField(), as setField() throws for a name the page does not have
        // yet. The first wording prints until a filling step replaces it.
        if (r.fill == Fill::Wording) {
            page.setField(r.name, big5::literal(r.text));
        }
    }
}

// The three signature words at the foot of a form.
void addSignatures(Page& page, double y, double x2, double x3, double pt) {
    // The first word stands at x 12 on every form; the other two columns differ from form to form
    // and are passed in.
    addTexts(page, {{y, 12, "承辦：", pt}, {y, x2, "審核：", pt}, {y, x3, "局長（分局長）：", pt}});
}

Page exemptionForm() {
    // The header band ends at 67, yet the rows below it are not counted from there: the first body
    // label stands at y 72 on the sheet.
    Page p("KVA0416_RPT", 67, 292);
    // Fixed texts get no maximum width in compose(), so long sentences are broken by hand into
    // rows. The paragraph that starts at y 181 and x 16 goes on at 187 and 192, set in to x 20. A
    // change of wording or size means breaking the rows anew.
    addTexts(p,
             {
                 {20, -1, "Brackwen", 18},
                 {26, 15, "□進口", 12},
                 {31, -1, "應施檢驗商品免驗申請書", 18},
                 {33, 15, "□國內產製", 12},
                 {48, 14, "受理日期：", 12},
                 {57, 14, "申請號碼：", 12},
                 {57, 111, "報驗義務人簽章：", 12},
                 {72, 10, "1.報驗義務人:", 12},
                 {74, 111, "統一編號（身分證字號）:", 12},
                 {81, 10, "2.報驗義務人住址：", 12},
                 {92, 10, "3.連絡人：", 12},
                 {94, 110, "電話：", 12},
                 {103, 10, "4.C.C.C.CODE：", 12},
                 {104, 110, "品名：", 12},
                 {114, 15, "規格：", 12},
                 {114, 110, "型號：", 12},
                 {124, 15, "數量：", 12},
                 {124, 110, "單位：", 12},
                 {132, 10, "5.進口報單號碼：", 12},
                 {132, 147, "項次：", 12},
                 {133, 110, "(國內產製者免填)", 12},
                 {141, 12, "※檢附文件：", 12},
                 {141, 40, "□進口報單", 12},
                 {141, 110, "□公司證明文件或身分證明影本", 12},
                 {149, 40, "□加工組裝產銷計畫", 12},
                 {149, 110, "□其他:", 12},
                 {156, 12, "6.茲保證  上述進口商品之品質及安全責任；並遵守商品免驗辦法相關規定，如有違反規定者，", 12},
                 {160, 16, "將予以廢止同意免驗通知書。", 12},
                 {167, 10, "7.用途：", 12},
                 {173, 16, "□輸入非銷售之自用品。", 12},
                 {181, 16, "□輸入非銷售之商業樣品、展覽品／研發測試用物品。惟輸入非銷售之商業樣品、展覽品、依", 12},
                 {187, 20, "商品免驗辦法第十六條規定，應於免驗商品本體明顯處標示或附加依商品檢驗法規定不得", 12},
                 {192, 20, "銷售字樣。", 12},
                 {198, 16, "□輸入非銷售之玩具類商品，作為自用品、商業樣品、展覽品、研發測試用物品。", 12},
                 {212, 20, "第十四條規定，應於核准日起六個月內復運出口，並檢具出口證明文件向檢驗機關核銷。", 12},
                 {219, 16, "□輸入或國內產製應施檢驗商品之零組件，供加工、組裝用、其檢驗須以加工、組裝後成", 12},
                 {225, 20, "品執行，且檢驗標準與其成品之檢驗標準相同者，依商品免驗辦法第十五條規定，建立", 12},
                 {231, 20, "本批商品之產銷文件、證明文件及成品之檢驗合格證明等文件，或商品出口文件及證明", 12},
                 {236, 20, "文件，並保存三年以供查核。", 12},
             });
    addSignatures(p, 251, 67, 137, 12);
    // These labels use the same three columns as the signatures above, x 12, 67 and 137, so the
    // two rows should be moved together.
    addTexts(p, {{273, 12, "免驗審查費：", 12}, {273, 67, "收款單號碼：", 12}, {273, 137, "收費人：", 12}});
    // Each rule starts to the right of its label and a little below it: the label at x 14, y 48
    // has the rule at y 52 from 35 to 80. Moving a rule also changes where values wrap, because
    // compose() hands the rules inside a field's place on with the value.
    addRules(p, {{52, 35, 80},
                 {61, 142, 198},
                 {62, 35, 80},
                 {79, 35, 106},
                 {79, 159, 199},
                 {87, 50, 199},
                 {98, 37, 106},
                 {98, 125, 199},
                 {109, 42, 106},
                 {109, 125, 199},
                 {119, 29, 106},
                 {119, 125, 199},
                 {128, 125, 198},
                 {129, 28, 106},
                 {137, 44, 105},
                 {138, 159, 199},
                 {155, 125, 199}});
    // The fields can come after the rules or before them, as compose() matches the two only when
    // the page is drawn.
    addFormFields(p, CaseKind::Exemption, arial(12));
    return p;
}

Page writeOffForm() {
    // The body band ends at 306, further down than on the exemption form, while the lowest fixed
    // text here is the signature row at 272.
    Page p("KVA0416_RPT_2", 81, 306);
    addTexts(p, {
                    {25, -1, "Brackwen", 18, true},
                    {37, -1, "免驗商品核銷申請書", 18, true},
                    {62, 10, "受理日期：", 13},
                    {74, 10, "申請號碼：", 13},
                    {74, 109, "報驗義務人簽章：", 13},
                    {91, 10, "報驗義務人：", 13},
                    {92, 109, "統一編號（身分證字號）:", 13},
                    {103, 10, "報驗義務人住址：", 13},
                    {115, 10, "聯絡人：", 13},
                    {115, 110, "電話：", 13},
                    {127, 10, "同意免驗通知書號碼：", 13},
                    {139, 10, "原進口報單號碼：", 13},
                    {139, 163, "(國內產製者免填)", 13},
                    {151, 10, "核銷商品明細如下列：", 13},
                    {163, 10, "原進口報單項次：", 13},
                    {163, 108, "C.C.C CODE：", 13},
                    {175, 11, "品名：", 13},
                    {188, 10, "出口報單號碼：", 13},
                    {188, 110, "項次：", 13},
                    {199, 10, "其他文件：", 13},
                    {211, 11, "核銷數量：", 13},
                });
    // The signatures are set at 12 here although the labels are at 13; the next two forms use 13
    // for both.
    addSignatures(p, 272, 74, 130, 12);
    // Two rules at one y belong to the left and right halves of a row: at 78 one runs from 34 to
    // 108 and the other from 148 to 198. The gap between them leaves room for the right-hand label
    // that starts at 109.
    addRules(p, {{67, 34, 101},
                 {78, 34, 108},
                 {78, 148, 198},
                 {97, 40, 110},
                 {97, 160, 199},
                 {108, 48, 199},
                 {120, 31, 110},
                 {120, 124, 199},
                 {132, 59, 116},
                 {145, 48, 163},
                 {168, 48, 108},
                 {168, 134, 199},
                 {180, 27, 199},
                 {193, 40, 108},
                 {193, 124, 199},
                 {205, 32, 199},
                 {216, 33, 199}});
    // This is the one form whose fields default to Kai at 13, the size of its labels; the other
    // three use Arial at 12.
    addFormFields(p, CaseKind::WriteOff, kai(13));
    return p;
}

Page extensionForm() {
    Page p("KVA0416_RPT_3", 81, 305);
    addTexts(p, {
                    {25, -1, "Brackwen", 18, true},
                    {37, -1, "免驗商品延展申請書", 18, true},
                    {63, 10, "受理日期：", 13},
                    {73, 10, "申請號碼：", 13},
                    {73, 106, "報驗義務人簽章：", 13},
                    {89, 10, "報驗義務人：", 13},
                    {91, 106, "統一編號（身分證字號）:", 13},
                    {101, 10, "報驗義務人住址：", 13},
                    {113, 10, "連絡人：", 13},
                    {113, 115, "電話：", 13},
                    {124, 10, "同意免驗通知書號碼：", 13},
                    {136, 10, "原進口報單號碼：", 13},
                    {136, 161, "(國內產製者免填)", 13},
                    {149, 10, "延展原因說明(存貨地點/檢附文件)", 13},
                });
    addSignatures(p, 271, 74, 130, 13);
    // The last rule, at 154, starts only at x 84 to clear the long label at y 149. From there down
    // to the signatures at 271 the form has no fixed text or rule, so a value placed there meets
    // no rule to step over.
    addRules(p, {{68, 34, 97},
                 {77, 34, 105},
                 {77, 143, 199},
                 {96, 40, 106},
                 {96, 162, 199},
                 {106, 48, 199},
                 {118, 31, 114},
                 {118, 131, 199},
                 {130, 57, 199},
                 {141, 48, 163},
                 {154, 84, 199}});
    addFormFields(p, CaseKind::Extension, arial(12));
    return p;
}

Page useChangeForm() {
    Page p("KVA0416_RPT_4", 81, 306);
    // Only one centred row is fixed here, where the other forms have two. The labels end at y 165
    // but the rules go on to 195, so any wording beside the rules at 183 and 195 comes from the
    // form's fields.
    addTexts(p, {
                    {25, -1, "Brackwen", 18, true},
                    {65, 10, "受理日期：", 13},
                    {74, 10, "申請號碼：", 13},
                    {74, 105, "報驗義務人簽章：", 13},
                    {87, 107, "統一編號（身分證字號）:", 13},
                    {88, 10, "報驗義務人：", 13},
                    {99, 10, "報驗義務人住址：", 13},
                    {109, 10, "聯絡人：", 13},
                    {109, 108, "電話:", 13},
                    {121, 10, "同意免驗通知書號碼：", 13},
                    {132, 10, "原進口報單號碼：", 13},
                    {132, 161, "(國內產製者免填)", 13},
                    {143, 10, "變更商品明細：", 13},
                    {155, 10, "項次：", 13},
                    {155, 106, "C.C.C CODE：", 13},
                    {165, 10, "品名：", 13},
                });
    addSignatures(p, 271, 74, 130, 13);
    addRules(p, {{70, 34, 89},
                 {78, 34, 89},
                 {78, 139, 199},
                 {92, 40, 108},
                 {92, 156, 199},
                 {104, 48, 199},
                 {115, 31, 106},
                 {115, 121, 199},
                 {126, 59, 199},
                 {137, 48, 163},
                 {160, 23, 106},
                 {160, 132, 199},
                 {170, 23, 106},
                 {170, 141, 199},
                 {183, 36, 199},
                 {195, 65, 198}});
    addFormFields(p, CaseKind::UseChange, arial(12));
    return p;
}

// The layout of one attachment page: where its header band ends (the top of the
// list area), the list area's height and the double rule under the headings.
struct ListLayout {
    // On every page rule1 lies above rule2 and both lie above listTop, so the list never runs over
    // the double rule. listHeight is a height, not a bottom edge.
    double listTop, listHeight, rule1, rule2;
};

// k counts from 0. The default case serves the pages made on demand, however many a long list
// needs, and has the same numbers as page 1.
ListLayout daLayout(int k) {
    switch (k) {
        case 0: return {44.9, 231.5, 42.4, 43.7};
        case 1: return {45.5, 237.6, 42.9, 44.3};
        case 2:
        case 3: return {45.5, 231.2, 42.4, 43.7};
        default: return {45.5, 237.6, 42.9, 44.3};
    }
}

ListLayout dbLayout(int k) {
    switch (k) {
        case 0: return {44.7, 231.2, 42.4, 43.5};
        case 1: return {45.5, 235.5, 42.4, 43.5};
        case 2: return {46.8, 231.2, 42.4, 43.5};
        case 10:
        case 11: return {45.5, 235.5, 42.4, 43.5};
        // Pages 3 to 9 share one layout and later ones take that of page 1: k = 5 gives a list top
        // of 45.7 and a height of 231.2, k = 12 gives 45.5 and 235.5.
        default: return k >= 3 && k <= 9 ? ListLayout{45.7, 231.2, 42.4, 43.5} : ListLayout{45.5, 235.5, 42.4, 43.5};
    }
}

Page attachmentPageLayout(AttachmentFamily family, int k) {
    const ListLayout l = family == AttachmentFamily::DA ? daLayout(k) : dbLayout(k);
    // The list area fills the whole body band, so the band's bottom is top plus height: the first
    // DA page ends at 44.9 + 231.5 = 276.4.
    Page p(attachmentPageName(family, k), l.listTop, l.listTop + l.listHeight);
    p.addText(kCentre, 14, kai(14), "附表清單", Anchor::Centre);
    // The printed number counts from 1 while k counts from 0. It is a fixed text, so it stays with
    // the page whatever is filled in.
    p.addText(180, 16, kai(12), "頁次:" + std::to_string(k + 1));
    p.addRule(l.rule1, 10, 200);
    p.addRule(l.rule2, 11, 199);
    if (family == AttachmentFamily::DA) {
        // DA headings are fixed texts, unlike those of DB, and cannot be changed after the page is
        // built. The first heading is split over two rows, at y 31 and 36.
        addTexts(p, {{31, 12, "進口報", 14},
                     {36, 12, "單項次", 14},
                     {31, 30, "CCC.CODE", 14},
                     {30, 58, "規格", 14},
                     {30, 106, "型號", 14},
                     {31, 165, "數量", 14},
                     {31, 184, "單位", 14}});
    } else {
        // The heading fields; they carry the WriteOff headings until a UseChange
        // print sets its own. On the third page the two lines of the "出口報單"
        // column are held by swapped fields.
        const bool swapped = k == 2;
        const Font h = kai(14);
        // Width and height are 0 for the headings because a Line field without a place is as wide
        // as its text. The x of 15 applies to the same pages 3 to 9 that have their own list
        // layout.
        p.addField(FieldDef{std::string(fields::heading::kItem), FieldKind::Line, (k >= 3 && k <= 9) ? 15.0 : 12.0, 31,
                            0, 0, h, Anchor::Left});
        p.addField(FieldDef{std::string(fields::heading::kCccCode), FieldKind::Line, 54, 30, 0, 0, h, Anchor::Left});
        p.addField(
            FieldDef{std::string(fields::heading::kThirdColumn), FieldKind::Line, 79, 30, 0, 0, h, Anchor::Left});
        p.addField(
            FieldDef{std::string(fields::heading::kFourthColumn), FieldKind::Line, 122, 30, 0, 0, h, Anchor::Left});
        // On the third page kFifthLower stands at y 30, above kFifthUpper at y 35; elsewhere
        // kFifthUpper is the higher one. The names therefore do not tell the position on that
        // page.
        if (swapped) {
            p.addField(
                FieldDef{std::string(fields::heading::kFifthUpper), FieldKind::Line, 160, 35, 0, 0, h, Anchor::Left});
            p.addField(
                FieldDef{std::string(fields::heading::kFifthLower), FieldKind::Line, 156, 30, 0, 0, h, Anchor::Left});
        } else {
            p.addField(
                FieldDef{std::string(fields::heading::kFifthUpper), FieldKind::Line, 156, 30, 0, 0, h, Anchor::Left});
            p.addField(
                FieldDef{std::string(fields::heading::kFifthLower), FieldKind::Line, 162, 36, 0, 0, h, Anchor::Left});
        }
        p.addField(FieldDef{std::string(fields::heading::kQuantity), FieldKind::Line, 181, 31, 0, 0, h, Anchor::Left});
        p.setField(fields::heading::kItem, big5::literal("進口報單項次"));
        p.setField(fields::heading::kCccCode, big5::literal("CCC.CODE"));
        p.setField(fields::heading::kThirdColumn, big5::literal("出口報單號碼"));
        p.setField(fields::heading::kFourthColumn, big5::literal("核銷文件號碼"));
        // The texts are swapped along with the fields, so the column reads the same on every page:
        // "出口報單" at x 156, y 30, and "項次" below it. Code that sets other headings must make the
        // same exchange for k = 2.
        p.setField(swapped ? fields::heading::kFifthLower : fields::heading::kFifthUpper, big5::literal("出口報單"));
        p.setField(swapped ? fields::heading::kFifthUpper : fields::heading::kFifthLower, big5::literal("項次"));
        p.setField(fields::heading::kQuantity, big5::literal("數量"));
    }
    // The area has the same name and width in both families, from x 14.2 to 196.8, and gets no
    // place, so its height is the one given here.
    p.addField(FieldDef{std::string(kListArea), FieldKind::ListArea, 14.2, l.listTop, 182.6, l.listHeight, kai(12),
                        Anchor::Left});
    return p;
}

std::size_t formIndex(CaseKind kind) {
    // Serves as the index into forms_, so the constructor's order of forms must follow the values
    // of CaseKind. A kind added there needs its form at the matching position.
    return static_cast<std::size_t>(kind);
}

}  // namespace

std::string attachmentPageName(AttachmentFamily family, int k) {
    std::string name = family == AttachmentFamily::DA ? "KVA0416_RPTDA" : "KVA0416_RPTDB";
    // The first page has no suffix, and the suffix is k and not the printed number: DB with k = 3
    // is "KVA0416_RPTDB_3" and prints as page 4.
    if (k > 0) {
        name += '_';
        name += std::to_string(k);
    }
    return name;
}

PageSet::PageSet() : forms_{exemptionForm(), writeOffForm(), extensionForm(), useChangeForm()} {
    // Both families start with the same number of pages, made in order so that a page's position
    // in its deque equals its k.
    for (int k = 0; k < kBuiltInAttachmentPages; ++k) {
        da_.push_back(attachmentPageLayout(AttachmentFamily::DA, k));
        db_.push_back(attachmentPageLayout(AttachmentFamily::DB, k));
    }
}

Page& PageSet::formPage(CaseKind kind) {
    return forms_[formIndex(kind)];
}
const Page& PageSet::formPage(CaseKind kind) const {
    return forms_[formIndex(kind)];
}

Page& PageSet::attachmentPage(AttachmentFamily f, int k) {
    // Must come before the loop: a negative k would skip it and turn into a huge index in the cast
    // below.
    if (k < 0) {
        throw std::out_of_range("attachment page index");
    }
    std::deque<Page>& pages = family(f);
    // Fills up all pages to k, not just the one asked for: with 12 pages present, k = 14 adds 12,
    // 13 and 14. Adding at the end of a deque leaves references to its elements valid, so a caller
    // may hold one page while asking for a later one.
    while (static_cast<int>(pages.size()) <= k) {
        pages.push_back(attachmentPageLayout(f, static_cast<int>(pages.size())));
    }
    return pages[static_cast<std::size_t>(k)];
}

int PageSet::attachmentPageCount(AttachmentFamily f) const {
    // Counts the pages that exist, including those made on demand, and not the pages that hold
    // lines.
    return static_cast<int>(family(f).size());
}

}  // namespace kva::print
