// Every header field on a tab is carried by every format a case goes through:
// read back from its case file and its EM103 document, printed on the form,
// and shown by kvatool show. A field no format carries is named below with the
// reason; a field added to the schema and left out of a format fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "casefile/case_file.h"
#include "common/clock.h"
#include "model/main_screen.h"
#include "print/form_filling.h"
#include "print/page_set.h"
#include "tests/support/case_support.h"
#include "tests/support/kvatool_run.h"
#include "xml/em103.h"

namespace kva {
namespace {

// Changes one editable field at a time on one of two equally keyed screens and asks whether the
// change comes through a case file, an EM103 document, the printed form and kvatool show. The
// answer has to be the opposite of what the list of excuses says, so an unlisted loss and an
// outdated excuse both fail. The test keys the two screens, hands them to the check for one format
// after another and notes which excuses were met; a last pass finds listed fields that no longer
// have an editable control. The enum's values are also part of the key under which a met excuse is
// noted.
enum class Format { CaseFile, Em103, PrintedForm, Show };
// The test loops over this array and not over the enum, so a new enumerator is checked only once
// it stands here too.
constexpr Format kFormats[] = {Format::CaseFile, Format::Em103, Format::PrintedForm, Format::Show};

const char* formatName(Format f) {
    switch (f) {
        case Format::CaseFile: return "case file";
        case Format::Em103: return "EM103";
        case Format::PrintedForm: return "printed form";
        case Format::Show: return "show";
    }
    return "";
}

// The fields a format does not carry, and why; no fields stands for every
// field on the kind's tab.
struct NotCarried {
    // The kinds have to be spelled out: an empty list here matches no kind, unlike an empty field
    // list.
    std::vector<CaseKind> kinds;
    std::vector<Field> fields;
    Format format;
    const char* reason;
};

// Has to stay above kNotCarried. Objects of one source file are initialized in the order of their
// definition, and the entries below copy this vector.
const std::vector<CaseKind> kEveryKind(std::begin(kAllKinds), std::end(kAllKinds));

// An entry covers each of its kinds with each of its fields, in one format. Entries add up: the
// accepting office of a write-off case is excused in all four formats, by two entries for every
// kind, one for show and the entry without fields for EM103. For the other kinds it is excused in
// the case file and on the form only, so show has to give it. When a format learns a field, its
// entry has to go, or the test fails.
const NotCarried kNotCarried[] = {
    {kEveryKind, {Field::IdKind}, Format::PrintedForm, "the form prints the ID in one box, whatever its kind"},
    {kEveryKind, {Field::AcceptingOffice}, Format::PrintedForm, "the form has no place for the accepting office"},
    {kEveryKind, {Field::AcceptingOffice}, Format::CaseFile, "the case file has no line for the accepting office"},
    {{CaseKind::WriteOff},
     {Field::AcceptingOffice},
     Format::Show,
     "show reads a case file or an EM103 document, and a write-off case has the case file alone"},
    {{CaseKind::Exemption},
     {Field::AttachImportDeclaration},
     Format::Em103,
     "the document has no element for it: the import derives it from the declaration number"},
    {{CaseKind::WriteOff}, {}, Format::Em103, "a write-off case has no EM103 document (the export refuses it)"},
    {{CaseKind::WriteOff},
     {Field::WriteOffDocKind, Field::WriteOffDocNo},
     Format::PrintedForm,
     "hidden on the tab; the form prints each product line's own documents"},
};

bool names(const NotCarried& n, CaseKind kind, Field field, Format format) {
    return n.format == format && std::find(n.kinds.begin(), n.kinds.end(), kind) != n.kinds.end() &&
           (n.fields.empty() || std::find(n.fields.begin(), n.fields.end(), field) != n.fields.end());
}

bool listed(CaseKind kind, Field field, Format format) {
    return std::any_of(std::begin(kNotCarried), std::end(kNotCarried),
                       [&](const NotCarried& n) { return names(n, kind, field, format); });
}

// A complete case of the kind: its fixture, with an accepting office, the
// other-document box set and usage 4 chosen, so every field counts somewhere.
void keyBaseline(MainScreen& s, CaseKind kind) {
    // Fixtures are keyed in table order, so of two with the same kind the later is keyed over the
    // earlier.
    for (const test::FixtureCase& f : test::kFixtureCases) {
        if (f.kind == kind) f.key(s);
    }
    // The EM103 build is handed a screen and no kind, so the screen itself has to stand on the tab
    // under test.
    s.showTab(kind);
    s.setText(kind, Field::AcceptingOffice, Big5String::ascii("OFFICE"));
}

// The field's value on a screen, comparable whatever its type.
using FieldValue = std::variant<Big5String, int, bool>;
// A variant compares its alternative before its value, so int 0 and false are different and a
// value matches only one of the same type.
FieldValue valueOn(const MainScreen& s, CaseKind kind, Field field) {
    const CaseRecord r = s.record(kind);
    switch (fieldInfo(field).type) {
        case ValueType::Text:
        case ValueType::Lines: return r.text(field);
        case ValueType::Item:
        case ValueType::Usage: return r.item(field);
        case ValueType::Flag: return r.flag(field);
    }
    // A value type without a case ends here for both screens; the equal zeros then stop the test
    // at its ASSERT_NE.
    return 0;
}

// Changes the field on the screen to a value of its type it did not hold.
void vary(MainScreen& s, CaseKind kind, Field field) {
    const FieldInfo& info = fieldInfo(field);
    const CaseRecord r = s.record(kind);
    switch (info.type) {
        case ValueType::Text:
        case ValueType::Lines: {
            // The twenty characters of the plain text all differ, so a shortened or shifted copy
            // cannot equal it. Being ASCII, it can be cut at any byte without splitting a
            // character. A field of lines gets a line break, so that a format losing the break is
            // noticed.
            std::string value = info.type == ValueType::Lines ? "Z9\r\nY8" : "Z9Y8X7W6V5U4T3S2R1Q0";
            // The limit counts bytes, and 0 or less means no cut. A limit of 8 leaves "Z9Y8X7W6".
            if (info.limit > 0 && value.size() > static_cast<std::size_t>(info.limit)) {
                value.resize(static_cast<std::size_t>(info.limit));
            }
            // One changed byte is enough when the baseline already holds this very text: "Z9Y8"
            // becomes "Q9Y8". The value is never empty here, because only a limit above 0 cuts it.
            if (r.text(field).bytes() == value) value[0] = 'Q';
            s.setText(kind, field, Big5String(value));
            break;
        }
        case ValueType::Item: s.setItemIndex(kind, field, r.item(field) == 0 ? 1 : 0); break;
        case ValueType::Flag: s.setChecked(kind, field, !r.flag(field)); break;
        // Usage 5 becomes 2 and any other becomes 5, so a baseline of 4 is varied to 5.
        case ValueType::Usage: s.setUsageChosen(r.item(field) == 5 ? 2 : 5, true); break;
    }
}

// Goes through the bytes and not the built object, so writing and parsing are both tested. The
// pointer returned is the caller's own screen; nullopt means the parser refused the bytes.
std::optional<MainScreen*> readCaseFile(const MainScreen& s, CaseKind kind, MainScreen& into) {
    const std::optional<CaseFile> file = ParseCaseFile(kind, BuildCaseFile(s.record(kind), s.gridFor(kind)).bytes());
    if (!file) return std::nullopt;
    into.showTab(kind);
    ApplyCaseFile(into, *file);
    return &into;
}

// No tab is chosen on the receiving screen: the import has to reach the right kind from the
// document, and carries() checks that with currentKind().
std::optional<MainScreen*> readEm103(const MainScreen& s, MainScreen& into) {
    const Em103Document doc = BuildEm103Document(s, FixedClock(LocalDateTime{2026, 1, 2, 3, 4, 5}));
    if (!ImportEm103(into, doc.text)) return std::nullopt;
    return &into;
}

// Every text the form page of the kind prints, with its place.
std::vector<std::string> printedTexts(const MainScreen& s, CaseKind kind) {
    print::PageSet pages;
    print::FillFormPage(pages, s, kind);
    std::vector<std::string> texts;
    // The place is part of the compared text, so a text that moves counts as a change. A text at
    // 10.5 and 20 starts with "10.500000,20.000000:".
    auto at = [](double x, double y) { return std::to_string(x) + "," + std::to_string(y) + ":"; };
    for (const print::Item& item : pages.formPage(kind).compose().items) {
        if (const auto* t = std::get_if<print::TextItem>(&item)) texts.push_back(at(t->x, t->y) + t->text.bytes());
        if (const auto* b = std::get_if<print::BoxItem>(&item)) {
            // Lines carry the position of their box, so lines of one box are told apart by their
            // order alone.
            for (const print::BoxLine& line : b->lines) texts.push_back(at(b->x, b->y) + line.text.bytes());
        }
    }
    return texts;
}

// What show --json gives for the field, read from a file of the case.
std::optional<nlohmann::json> shown(const test::ScratchDir& dir, const std::string& name, const std::string& bytes,
                                    Field field) {
    test::writeBytes(dir / name, bytes);
    const test::ToolRun run = test::runKvatool({"show", "--json", (dir / name).string()});
    // A failed run and a missing field give the same nullopt, which lets carries() try the next
    // source.
    if (run.status != 0) return std::nullopt;
    // Output that is not JSON, or has no "fields", throws and so fails the test instead of
    // counting as a field not shown.
    const nlohmann::json fields = nlohmann::json::parse(run.out).at("fields");
    if (!fields.contains(fieldName(field))) return std::nullopt;
    return fields.at(fieldName(field));
}

nlohmann::json jsonOf(const MainScreen& s, CaseKind kind, Field field) {
    const CaseRecord r = s.record(kind);
    // For each notice box the value expected from show is the whole notice number, not the box's
    // own part.
    if (std::find(std::begin(kNoticeFields), std::end(kNoticeFields), field) != std::end(kNoticeFields)) {
        return big5::toUtf8(r.noticeNo());
    }
    const FieldValue v = valueOn(s, kind, field);
    if (const auto* t = std::get_if<Big5String>(&v)) return big5::toUtf8(*t);
    if (const auto* i = std::get_if<int>(&v)) return *i;
    return std::get<bool>(v);
}

bool carries(Format format, const MainScreen& base, const MainScreen& varied, CaseKind kind, Field field) {
    const FieldValue want = valueOn(varied, kind, field);
    ScriptedPrompts quiet;
    MainScreen back(quiet);
    switch (format) {
        case Format::CaseFile: {
            const auto read = readCaseFile(varied, kind, back);
            return read && valueOn(**read, kind, field) == want;
        }
        case Format::Em103: {
            if (kind == CaseKind::WriteOff) return false;  // the export refuses the kind
            const auto read = readEm103(varied, back);
            return read && back.currentKind() == kind && valueOn(back, kind, field) == want;
        }
        // Nothing reads the form back, so any difference from the base page counts. The screens
        // differ by the one varied field, which makes that field the cause.
        case Format::PrintedForm: return printedTexts(varied, kind) != printedTexts(base, kind);
        case Format::Show: {
            const test::ScratchDir dir;
            const std::string ext = kind == CaseKind::Exemption   ? ".KVA"
                                    : kind == CaseKind::WriteOff  ? ".KVW"
                                    : kind == CaseKind::Extension ? ".KVE"
                                                                  : ".KVU";
            const nlohmann::json expected = jsonOf(varied, kind, field);
            const auto fromFile = shown(
                dir, "case" + ext, BuildCaseFile(varied.record(kind), varied.gridFor(kind)).bytes().bytes(), field);
            // Either source is enough. The accepting office of an exemption case needs the second
            // one, since its case file has no line for it.
            if (fromFile && *fromFile == expected) return true;
            if (kind == CaseKind::WriteOff) return false;
            const Em103Document doc = BuildEm103Document(varied, FixedClock(LocalDateTime{2026, 1, 2, 3, 4, 5}));
            const auto fromDocument = shown(dir, "case.xml", doc.text.bytes(), field);
            return fromDocument && *fromDocument == expected;
        }
    }
    return false;
}

TEST(FieldContract, EveryFieldOnATabIsCarriedByEveryFormatOrNamedWithItsReason) {
    std::set<std::tuple<int, int, int>> used;
    for (const CaseKind kind : kAllKinds) {
        for (const FieldInfo& field : allFields()) {
            const std::optional<Control> control = fieldControl(kind, field.field);
            // The fixed notice boxes ("CI", "01") are the form's constants, not values of a case.
            if (!control || controlInfo(*control).readOnly) continue;
            ScriptedPrompts quiet;
            MainScreen base(quiet), varied(quiet);
            keyBaseline(base, kind);
            keyBaseline(varied, kind);
            vary(varied, kind, field.field);
            // An unchanged field would prove nothing in any format, so the whole test ends here.
            ASSERT_NE(valueOn(varied, kind, field.field), valueOn(base, kind, field.field)) << field.name;
            for (const Format format : kFormats) {
                const bool carried = carries(format, base, varied, kind, field.field);
                const bool excused = listed(kind, field.field, format);
                // Exactly one of the two may be true: carried and not listed, or listed and not
                // carried.
                EXPECT_NE(carried, excused) << kindName(kind) << " " << field.name << " in the " << formatName(format)
                                            << (carried ? ": carried, yet listed as not carried"
                                                        : ": not carried, and not listed with a reason");
                if (excused)
                    used.insert({static_cast<int>(kind), static_cast<int>(field.field), static_cast<int>(format)});
            }
        }
    }
    // Every field the list names still stands on the tab.
    for (const NotCarried& n : kNotCarried) {
        for (const CaseKind kind : n.kinds) {
            // An entry without fields, such as the one for write-off cases in EM103, is not
            // checked here.
            for (const Field field : n.fields) {
                EXPECT_TRUE(used.count({static_cast<int>(kind), static_cast<int>(field), static_cast<int>(n.format)}))
                    << kindName(kind) << " " << fieldName(field) << " in the " << formatName(n.format)
                    << " is listed but no such field is on the tab";
            }
        }
    }
}

}  // namespace
}  // namespace kva
