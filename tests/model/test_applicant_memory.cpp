// The INI layer and the applicant memory on top of it.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <set>

#include "model/applicant_memory.h"
#include "model/main_screen.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "tests/support/case_support.h"

namespace kva {
namespace {

using platform::IniFile;
using test::ascii;
using test::b5;

// Checks how INI text is parsed, changed and written back, then how applicant data travels between
// a screen and its INI file. In the applicant tests a changed ID box runs a look-up that fills the
// tab's other boxes from the entry with that ID, and SaveApplicant writes the boxes back into a
// matching or new entry. BasicInfo/Total bounds the look-up and decides where a new entry is
// numbered. The order of setText calls therefore matters: boxes keyed before a known ID are
// overwritten by its look-up. Results are checked in the file, in a second screen on the same
// memory, or in the recorded prompts.
TEST(IniFile, WindowsSemanticsOverBig5Bytes) {
    const IniFile ini =
        IniFile::parse(Big5String(std::string("; a comment\r\n"
                                              "[BasicInfo]\n"
                                              "  Total = 3  \r"
                                              "[apply_data1]\n\r"
                                              "NAME=\xB4\xFA\xB8\xD5\xA5\x5C\r\n"
                                              "quoted=\"  kept inside  \"\r\n"
                                              "single='x'\r\n"
                                              "half=\"open\r\n"
                                              "novalue\r\n"
                                              "empty=\r\n"
                                              "[BasicInfo]\r\n"
                                              "Total=99")));
    // The input mixes CR LF, LF, a bare CR and LF CR, and each of them ends a line. Blanks around
    // the key and the value are dropped, so "  Total = 3  " gives "3".
    EXPECT_EQ(ini.value("basicinfo", "TOTAL"), ascii("3"));  // the first section of a name wins
    // The last character ends in byte 5C, a backslash in ASCII; it has to come through as half of
    // a double-byte character.
    EXPECT_EQ(ini.value("APPLY_DATA1", "name"), Big5String(std::string("\xB4\xFA\xB8\xD5\xA5\x5C")));
    // One matching pair of quotes is taken off after trimming, which is how a value can keep outer
    // blanks.
    EXPECT_EQ(ini.value("APPLY_DATA1", "quoted"), ascii("  kept inside  "));
    EXPECT_EQ(ini.value("APPLY_DATA1", "single"), ascii("x"));
    // A quote without its partner is data and stays in the value.
    EXPECT_EQ(ini.value("APPLY_DATA1", "half"), ascii("\"open"));
    // A line without "=" defines no key, so the result is nullopt. The "empty=" line below does
    // define one, and its value is an empty string; callers can tell the two apart.
    EXPECT_EQ(ini.value("APPLY_DATA1", "novalue"), std::nullopt);
    EXPECT_EQ(ini.value("APPLY_DATA1", "empty"), Big5String());
    EXPECT_EQ(ini.value("APPLY_DATA2", "NAME"), std::nullopt);
    EXPECT_EQ(ini.value("APPLY_DATA1", "ID"), std::nullopt);
}

TEST(IniFile, ValuesAreReadUpTo2047BytesWithoutBreakingACharacter) {
    std::string longValue(2046, 'a');
    longValue += "\xA4\x40\xA4\x40";  // a double-byte character across byte 2047
    const IniFile ini = IniFile::parse(Big5String("[S]\r\nK=" + longValue + "\r\n"));
    // A cut at 2047 would keep the 2046 letters and the lone lead byte A4. The cut moves back to
    // 2046 so that no half character is returned.
    EXPECT_EQ(ini.value("S", "K")->bytes(), std::string(2046, 'a'));
    const IniFile plain = IniFile::parse(Big5String("[S]\r\nK=" + std::string(3000, 'b') + "\r\n"));
    // With single-byte text nothing straddles the limit, so the full 2047 bytes of the 3000 come
    // back.
    EXPECT_EQ(plain.value("S", "K")->size(), 2047u);
}

TEST(IniFile, WritesInStoreOrderWithCrLfAndKeepsForeignLines) {
    IniFile ini = IniFile::parse(ascii("; note\r\n[A]\r\nx=1\r\nfree line\r\n"));
    ini.setValue("a", "X", ascii("2"));  // found without regard to case, keeps its spelling
    // A new key goes at the end of its section, behind "free line", which is kept although it is
    // no key.
    ini.setValue("A", "y", ascii("3"));
    // The missing section is appended at the end. CR and LF each turn into one blank, hence two
    // blanks in the result; a raw line break would make "line" a separate line when read back.
    ini.setValue("B", "z", ascii("multi\r\nline"));
    EXPECT_EQ(ini.text().bytes(), "; note\r\n[A]\r\nx=2\r\nfree line\r\ny=3\r\n[B]\r\nz=multi  line\r\n");
    // Reading the text back gives what was stored (the line break as blanks).
    const IniFile back = IniFile::parse(ini.text());
    EXPECT_EQ(back.value("B", "z"), ascii("multi  line"));
    // Setting a value in "a" found section "A", so no second section was made, and the names keep
    // the file's order and spelling.
    EXPECT_EQ(back.sectionNames(), (std::vector<std::string>{"A", "B"}));
}

TEST(IniFile, ReadAndWriteFiles) {
    test::ScratchDir dir;
    std::string error;
    // A file that does not exist reads as an empty IniFile, not as a failure. The first store
    // relies on this to start from nothing.
    const auto missing = IniFile::read(dir / "none.ini", &error);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->sectionNames().empty());
    EXPECT_FALSE(IniFile::read(dir.path(), &error));  // a folder is not a readable file
    EXPECT_NE(error.find(dir.path().string()), std::string::npos);

    IniFile ini;
    ini.setValue("S", "K", ascii("V"));
    ASSERT_TRUE(ini.write(dir / "a.ini", &error)) << error;
    EXPECT_EQ(test::readBytes(dir / "a.ini"), "[S]\r\nK=V\r\n");
    // A folder in the target's place makes the write fail on any system, without depending on file
    // permissions.
    std::filesystem::create_directory(dir / "b.ini");
    EXPECT_FALSE(ini.write(dir / "b.ini", &error));
    EXPECT_NE(error.find("b.ini"), std::string::npos);
}

TEST(IniFile, ALeadingByteOrderMarkIsPassedOverAndKept) {
    IniFile ini = IniFile::parse(Big5String(std::string("\xEF\xBB\xBF[BasicInfo]\r\nTotal=2\r\n")));
    EXPECT_EQ(ini.value("BasicInfo", "Total"), ascii("2"));
    ini.setValue("BasicInfo", "Total", ascii("3"));
    // The mark is hidden from the section name but remains in the text, so a changed file still
    // starts with the same three bytes.
    EXPECT_EQ(ini.text().bytes(), "\xEF\xBB\xBF[BasicInfo]\r\nTotal=3\r\n");
    // Only a mark at the very start is one; anywhere else the bytes are data.
    const IniFile inside = IniFile::parse(Big5String(std::string("[S]\r\n\xEF\xBB\xBFK=V\r\n")));
    // Here the mark's bytes belong to the key, so plain "K" is not found while the key spelled
    // with them is.
    EXPECT_EQ(inside.value("S", "K"), std::nullopt);
    EXPECT_EQ(inside.value("S", "\xEF\xBB\xBFK"), ascii("V"));
    // Nor after an empty first line: written back, the bytes stay data.
    const IniFile late = IniFile::parse(Big5String(std::string("\r\n\xEF\xBB\xBF[S]\r\nK=V\r\n")));
    // The second line starts with the mark's bytes, not with "[", so it opens no section and K
    // belongs to no "S".
    EXPECT_EQ(late.value("S", "K"), std::nullopt);
    // If text() dropped the empty first line, the bytes would move to the start of the file, be
    // taken for a mark on the next read, and section S would suddenly appear.
    EXPECT_EQ(IniFile::parse(late.text()).value("S", "K"), std::nullopt);
    EXPECT_EQ(IniFile::parse(late.text()).text(), late.text());
}

#ifndef _WIN32  // FIFOs and /dev/zero
TEST(IniFile, OnlyRegularFilesWithinTheLimitAreReadAndNothingWaits) {
    test::ScratchDir dir;
    const std::filesystem::path fifo = dir / "fifo.ini";
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opened it
    // first and checked later would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The file is 2009 bytes long: 5 for the section line, 2 for "K=", 2000 for the value and 2
    // for the line end. That is above the 1024 limit of the table and below the 4096 used at the
    // end.
    test::writeBytes(dir / "big.ini", "[S]\r\nK=" + std::string(2000, 'v') + "\r\n");
    struct Case {
        std::filesystem::path file;
        std::size_t limit;
        // Part of the reason expected in the message, next to the file's path.
        std::string says;
    };
    const Case cases[] = {
        {fifo, IniFile::kDefaultMaxBytes, "不是一般檔案"},         // would wait for a writer
        {"/dev/zero", IniFile::kDefaultMaxBytes, "不是一般檔案"},  // would never end
        {dir / "big.ini", 1024, "大於 1 KiB"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(IniFile::read(c.file, &error, c.limit)) << c.file;
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The same file passes under a larger limit, so its size was the reason for the refusal. A
    // null error pointer is accepted.
    EXPECT_TRUE(IniFile::read(dir / "big.ini", nullptr, 4096));
}
#endif

// A screen with its own memory file.
struct Memory {
    // The order of the members matters: memory takes its path from dir, and screen is given
    // prompts and memory. They are built from top to bottom and destroyed in reverse, so the
    // folder outlives its users.
    test::ScratchDir dir;
    ScriptedPrompts prompts;
    ApplicantMemory memory{dir / "VEXAAPP.ini"};
    MainScreen screen{prompts, &memory};

    // Fills a tab as a user would, with the ID last. An ID that is new to the box runs the
    // look-up: an unknown one leaves the keyed boxes alone, a known one replaces them with the
    // stored entry. Keying the ID already in the box changes nothing and runs no look-up.
    void key(CaseKind kind, const std::string& id, const std::string& name, const std::string& tel = "T") {
        screen.setText(*fieldControl(kind, Field::ApplicantName), ascii(name));
        screen.setText(*fieldControl(kind, Field::ApplicantAddress), ascii("A " + name));
        screen.setText(*fieldControl(kind, Field::ApplicantPhone), ascii(tel));
        screen.setText(*fieldControl(kind, Field::ContactPerson), ascii("C " + name));
        screen.setText(*fieldControl(kind, Field::ApplicantId), ascii(id));
    }
    // Reads the bytes from disk at each call, so a test sees exactly what the last store left,
    // line ends included.
    std::string file() const { return test::readBytes(memory.path()); }
};

TEST(ApplicantMemory, PathIsInTheWindowsDirectory) {
    EXPECT_EQ(ApplicantIniPath(), platform::windowsDirectory() / "VEXAAPP.ini");
    EXPECT_EQ(ApplicantMemory().path(), ApplicantIniPath());
}

TEST(ApplicantMemory, TheFirstStoreCreatesTheFileAndLaterStoresUpdate) {
    Memory m;
    m.screen.showTab(CaseKind::WriteOff);
    // No file: a look-up finds nothing and complains about nothing.
    m.screen.setText(Control::Kv2Edit4, ascii("12345678"));
    EXPECT_TRUE(m.screen.text(Control::Kv2Edit1).empty());
    // Blanks, tabs and line breaks at both ends are trimmed when stored. The address is keyed as
    // "A " plus this name, so the blanks and the tab inside it survive and just the final line
    // break goes.
    m.key(CaseKind::WriteOff, "12345678", " \tName\r\n");
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::WriteOff));
    EXPECT_EQ(m.file(),
              "[BasicInfo]\r\nTotal=1\r\n"
              "[APPLY_DATA1]\r\nNAME=Name\r\nADDR=A  \tName\r\nTEL=T\r\nID=12345678\r\nConnect=C  \tName\r\n");
    // The ID box already holds 12345678, so no look-up brings the old name back. The store finds
    // the ID in entry 1 and rewrites that section in place; Total stays 1.
    m.key(CaseKind::WriteOff, "12345678", "Renamed");
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::WriteOff));
    EXPECT_EQ(m.file(),
              "[BasicInfo]\r\nTotal=1\r\n"
              "[APPLY_DATA1]\r\nNAME=Renamed\r\nADDR=A Renamed\r\nTEL=T\r\nID=12345678\r\nConnect=C Renamed\r\n");
    EXPECT_TRUE(m.prompts.shown.empty());
}

TEST(ApplicantMemory, EntriesAreSharedByTheTabsAndMatchedAsKeyed) {
    Memory m;
    m.key(CaseKind::UseChange, "A123456789", "First");
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::UseChange));
    m.key(CaseKind::Exemption, "87654321", "Second", "");
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption));
    // An ID with surrounding blanks is stored trimmed, so it never matches
    // itself and adds an entry at every store.
    m.key(CaseKind::Extension, " 1234567", "Blank");
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Extension));
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Extension));
    auto ini = IniFile::read(m.memory.path());
    // One entry from each of the first two stores, and two more from the ID with the leading
    // blank: the box's " 1234567" never equals the stored "1234567".
    EXPECT_EQ(ini->value("BasicInfo", "Total"), ascii("4"));
    EXPECT_EQ(ini->value("APPLY_DATA4", "ID"), ascii("1234567"));

    // A second screen with empty boxes shows that the values come out of the shared memory file
    // and not from the first screen.
    MainScreen other(m.prompts, &m.memory);
    // Moved off its starting value so that the check below can show the look-up leaves this group
    // alone.
    other.setItemIndex(Control::RadioGroup1, 1);
    other.setText(Control::Edit3, ascii("old phone"));
    // The entry was stored from the UseChange tab and is found from the Exemption tab: entries
    // carry no mark of the tab they came from.
    other.setText(Control::Edit4, ascii("A123456789"));
    EXPECT_EQ(other.text(Control::Edit1).bytes(), "First");
    EXPECT_EQ(other.text(Control::Kv1Connect).bytes(), "C First");
    EXPECT_EQ(other.itemIndex(Control::RadioGroup1), 1);
    // An entry stored without a phone empties the phone box.
    other.setText(Control::Kv2Edit4, ascii("87654321"));
    EXPECT_EQ(other.text(Control::Kv2Edit1).bytes(), "Second");
    EXPECT_TRUE(other.text(Control::Kv2tel).empty());
    EXPECT_TRUE(m.prompts.shown.empty());
}

TEST(ApplicantMemory, AnEmptyIdIsAnEntryLikeAnyOther) {
    Memory m;
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption));  // closing with an empty tab
    m.screen.setText(Control::Edit1, ascii("keyed without ID"));
    // The empty ID matches the entry the first store made, so its name is filled in and Total
    // stays 1 instead of rising to 2.
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption));
    auto ini = IniFile::read(m.memory.path());
    EXPECT_EQ(ini->value("BasicInfo", "Total"), ascii("1"));
    EXPECT_EQ(ini->value("APPLY_DATA1", "NAME"), ascii("keyed without ID"));
}

TEST(ApplicantMemory, AHugeTotalWithFewSectionsNeitherHangsNorLosesTheRule) {
    Memory m;
    // One section under a Total of two thousand million: stepping through each number up to Total
    // would take far too long, so the work has to depend on the sections present.
    test::writeBytes(m.memory.path(),
                     "[BasicInfo]\r\nTotal=2000000000\r\n[APPLY_DATA1]\r\nID=11111111\r\nNAME=one\r\n");
    m.screen.setText(Control::Edit4, ascii("11111111"));
    EXPECT_EQ(m.screen.text(Control::Edit1).bytes(), "one");
    // Entry 2 has no section: it reads as empty values and matches the empty ID.
    m.screen.setText(Control::Edit4, ascii(""));
    // Keyed after the ID was emptied, because the empty ID matches an entry and its look-up would
    // replace a name keyed earlier.
    m.screen.setText(Control::Edit1, ascii("noid"));
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption));
    auto ini = IniFile::read(m.memory.path());
    // Entry 2 already lies within Total, so filling it does not raise the number.
    EXPECT_EQ(ini->value("BasicInfo", "Total"), ascii("2000000000"));
    EXPECT_EQ(ini->value("APPLY_DATA2", "NAME"), ascii("noid"));
    // A new ID goes after Total.
    m.screen.setText(Control::Edit4, ascii("22222222"));
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption));
    // The IniFile read earlier is a snapshot; the file must be read again to see the second store.
    ini = IniFile::read(m.memory.path());
    EXPECT_EQ(ini->value("APPLY_DATA2000000001", "ID"), ascii("22222222"));
}

TEST(ApplicantMemory, TheLookUpVisitsTheSectionsPresentWhateverTheirNumbers) {
    // A Total near the largest and sections numbered far apart: a walk from 1
    // to the highest number would never end.
    Memory m;
    // The first number is one below Total and so still within it. Both spellings of section
    // 100000000 name the same section, since case is ignored, and the one written first counts.
    test::writeBytes(m.memory.path(),
                     "[BasicInfo]\r\nTotal=999999999999999999\r\n"
                     "[APPLY_DATA999999999999999998]\r\nID=11111111\r\nNAME=far\r\n"
                     "[apply_data100000000]\r\nID=22222222\r\nNAME=middle\r\n"
                     "[APPLY_DATA100000000]\r\nID=33333333\r\nNAME=shadowed\r\n"
                     "[APPLY_DATA1]\r\nID=\r\nNAME=empty id\r\n"
                     "[APPLY_DATA0100]\r\nID=44444444\r\nNAME=not an entry\r\n");
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"11111111", "far"},
        {"22222222", "middle"},
        {"33333333", ""},  // the first section of a name is the entry
        {"44444444", ""},  // a number with a leading zero names no entry
    };
    for (const auto& c : cases) {
        // An ID that is not found leaves the boxes as they are. Without this clearing, the name
        // from the case before would stay and hide a failed look-up.
        m.screen.setText(Control::Edit1, Big5String());
        m.screen.setText(Control::Edit4, ascii(c.id));
        EXPECT_EQ(m.screen.text(Control::Edit1).bytes(), c.name) << c.id;
    }
    EXPECT_TRUE(m.prompts.shown.empty());
    // The empty ID: entry 1 is present with an empty ID; without it, the first
    // missing number (2 here) would be the match.
    m.screen.setText(Control::Edit4, ascii(""));
    m.screen.setText(Control::Edit1, ascii("noid"));
    ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption));
    auto ini = IniFile::read(m.memory.path());
    EXPECT_EQ(ini->value("APPLY_DATA1", "NAME"), ascii("noid"));
    // Entry 1 matched the empty ID first, so the gap at number 2 was not filled.
    EXPECT_EQ(ini->value("APPLY_DATA2", "NAME"), std::nullopt);
}

TEST(ApplicantMemory, ANewEntryNeverTakesTheNumberOfOneThatExists) {
    // What was there, and where the new applicant must go.
    struct Case {
        const char* label;
        std::string file;
        // Total expected after the store.
        const char* total;
        // Section expected to hold the new applicant.
        const char* section;
    };
    const std::string two =
        "[APPLY_DATA1]\r\nNAME=First\r\nID=11111111\r\n"
        "[APPLY_DATA2]\r\nNAME=Second\r\nID=22222222\r\n";
    const Case cases[] = {
        {"byte order mark", "\xEF\xBB\xBF[BasicInfo]\r\nTotal=2\r\n" + two, "3", "APPLY_DATA3"},
        {"Total lost", two, "3", "APPLY_DATA3"},
        {"Total too low", "[BasicInfo]\r\nTotal=1\r\n" + two + "[APPLY_DATA4]\r\nID=44444444\r\n", "3", "APPLY_DATA3"},
        {"Total too low, no gap", "[BasicInfo]\r\nTotal=1\r\n" + two + "[APPLY_DATA3]\r\nID=3\r\n", "4", "APPLY_DATA4"},
    };
    // The new entry takes the first number above Total that no section uses. With Total=1 and
    // sections 1, 2 and 4, number 2 is taken and 3 is free, so the entry becomes 3 and Total 3.
    // With sections 1, 2 and 3 it becomes 4. A missing Total counts as 0, and sections 1 and 2
    // again lead to 3.
    for (const Case& c : cases) {
        Memory m;
        test::writeBytes(m.memory.path(), c.file);
        m.key(CaseKind::Exemption, "99999999", "New");
        ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption)) << c.label;
        const auto ini = IniFile::read(m.memory.path());
        EXPECT_EQ(ini->value("BasicInfo", "Total"), ascii(c.total)) << c.label;
        EXPECT_EQ(ini->value(c.section, "ID"), ascii("99999999")) << c.label;
        EXPECT_EQ(ini->value("APPLY_DATA1", "NAME"), ascii("First")) << c.label;
        EXPECT_EQ(ini->value("APPLY_DATA2", "NAME"), ascii("Second")) << c.label;
        // rfind with position 0 tests how the text starts: the file has a mark afterwards exactly
        // when it had one before.
        EXPECT_EQ(m.file().rfind("\xEF\xBB\xBF", 0) == 0, c.file.rfind("\xEF\xBB\xBF", 0) == 0) << c.label;
        // The entry found again by its ID.
        MainScreen other(m.prompts, &m.memory);
        // The look-up stops at Total, so this also proves that the stored Total covers the new
        // section.
        other.setText(Control::Edit4, ascii("99999999"));
        EXPECT_EQ(other.text(Control::Edit1).bytes(), "New") << c.label;
        EXPECT_TRUE(m.prompts.shown.empty()) << c.label;
    }
}

// An ID a section above Total already holds (another program wrote it, or
// Total was lost): the store updates that section and Total comes to cover
// it, so the look-up finds what was stored, not an older entry.
TEST(ApplicantMemory, AnIdHeldAboveTotalIsStoredWhereTheLookUpFindsIt) {
    const struct {
        const char* label;
        std::string file;
        const char* total;
    } cases[] = {
        {"Total too low",
         "[BasicInfo]\r\nTotal=1\r\n[APPLY_DATA1]\r\nID=11111111\r\n[APPLY_DATA2]\r\nNAME=Old\r\nID=22222222\r\n", "2"},
        {"Total lost", "[APPLY_DATA3]\r\nNAME=Old\r\nID=22222222\r\n", "3"},
    };
    for (const auto& c : cases) {
        Memory m;
        test::writeBytes(m.memory.path(), c.file);
        // The section with this ID lies above Total, so the look-up passes over it and the keyed
        // name stays. The store does search above Total, and finds it.
        m.key(CaseKind::Exemption, "22222222", "Newest");
        ASSERT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption)) << c.label;
        const auto ini = IniFile::read(m.memory.path());
        // Total rises to the number of the updated section, 2 or 3. In the second case sections 1
        // and 2 do not exist, and Total is still 3.
        EXPECT_EQ(ini->value("BasicInfo", "Total"), ascii(c.total)) << c.label;
        MainScreen other(m.prompts, &m.memory);
        other.setText(Control::Edit4, ascii("22222222"));
        EXPECT_EQ(other.text(Control::Edit1).bytes(), "Newest") << c.label;
        // The old name is gone from the file, so the section was updated and no second entry with
        // the same ID was added.
        EXPECT_EQ(m.file().find("Old"), std::string::npos) << c.label << ": " << m.file();
    }
}

TEST(ApplicantMemory, ATotalAtItsLargestTakesNoNewEntry) {
    Memory m;
    const std::string content = "[BasicInfo]\r\nTotal=999999999999999999\r\n[APPLY_DATA1]\r\nID=11111111\r\n";
    test::writeBytes(m.memory.path(), content);
    m.key(CaseKind::Exemption, "99999999", "New");
    // The ID is unknown and no number is left above Total, so the store fails with one message and
    // the file keeps its bytes.
    EXPECT_FALSE(SaveApplicant(m.screen, CaseKind::Exemption));
    ASSERT_EQ(m.prompts.shown.size(), 1u);
    EXPECT_NE(m.prompts.shown[0].message.find(m.memory.path().string()), std::string::npos);
    EXPECT_EQ(m.file(), content);
    // A known applicant is still updated, and the memory stays usable.
    m.key(CaseKind::Exemption, "11111111", "Known");
    m.screen.setText(Control::Edit1, ascii("Known"));  // after the look-up the ID ran
    EXPECT_TRUE(SaveApplicant(m.screen, CaseKind::Exemption));
    // Still the one message from the refused store: neither the look-up nor the update added
    // another.
    EXPECT_EQ(m.prompts.shown.size(), 1u);
    EXPECT_EQ(IniFile::read(m.memory.path())->value("APPLY_DATA1", "NAME"), ascii("Known"));
}

TEST(ApplicantMemory, FaultsAreReportedAndLeaveTheFileAlone) {
    // Texts that are no plain whole number: letters, a fraction, a sign, and digits split by a
    // blank. Each gets a fresh folder, so the prompt counts start at 0.
    for (const char* total : {"abc", "1.5", "-2", "12 3"}) {
        Memory m;
        const std::string content = std::string("[BasicInfo]\r\nTotal=") + total + "\r\n";
        test::writeBytes(m.memory.path(), content);
        m.screen.setText(Control::Edit4, ascii("12345678"));  // the look-up complains
        ASSERT_EQ(m.prompts.shown.size(), 1u) << total;
        EXPECT_NE(m.prompts.shown[0].message.find(std::string("'") + total + "'"), std::string::npos);
        EXPECT_NE(m.prompts.shown[0].message.find(m.memory.path().string()), std::string::npos);
        EXPECT_FALSE(SaveApplicant(m.screen, CaseKind::Exemption));
        // The store reads Total itself and complains again, so the look-up's message is followed
        // by a second one.
        EXPECT_EQ(m.prompts.shown.size(), 2u);
        EXPECT_EQ(m.file(), content);
    }
    // A memory file that cannot be written.
    Memory m;
    // A folder takes the place of the file. No ID is keyed here, so no look-up runs and the single
    // message comes from the store.
    std::filesystem::create_directory(m.memory.path());
    EXPECT_FALSE(SaveApplicant(m.screen, CaseKind::Exemption));
    ASSERT_EQ(m.prompts.shown.size(), 1u);
    EXPECT_EQ(m.prompts.shown[0].kind, ScriptedPrompts::Shown::Error);
    EXPECT_NE(m.prompts.shown[0].message.find("VEXAAPP.ini"), std::string::npos);
    // A screen without memory (kvatool) stores nothing and succeeds.
    ScriptedPrompts p;
    MainScreen bare(p);
    EXPECT_TRUE(SaveApplicant(bare, CaseKind::Exemption));
}

#ifndef _WIN32  // fork
TEST(ApplicantMemory, TwoProcessesStoringAtOnceLoseNoEntry) {
    test::ScratchDir dir;
    const std::filesystem::path path = dir / "VEXAAPP.ini";
    constexpr int kProcesses = 4;
    constexpr int kEach = 25;
    std::vector<pid_t> children;
    // Each child stores 25 applicants into the same file while the others do the same. A store
    // reads the file, picks a number and writes the whole back; if two could overlap, both might
    // pick the same number and one entry would be lost.
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ScriptedPrompts prompts;
            ApplicantMemory memory(path);
            MainScreen s(prompts, &memory);
            bool ok = true;
            for (int i = 0; i < kEach; ++i) {
                s.setText(Control::Edit1, ascii("P" + std::to_string(p)));
                // IDs are distinct across the children: p=2 and i=7 give 10002007, and i stays
                // below 1000, so the ranges do not meet.
                s.setText(Control::Edit4, ascii(std::to_string(10000000 + p * 1000 + i)));
                // SaveApplicant stands left of &&, so the remaining stores still run after one has
                // failed.
                ok = SaveApplicant(s, CaseKind::Exemption) && ok;
            }
            // _exit ends the child at once. It must not return into the test runner or run the
            // destructor of dir, which belongs to the parent. The exit code carries the result,
            // since checks made in a child would not reach the parent's report.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children must have ended before the file is read, or the counts below would be taken too
    // early.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto ini = IniFile::read(path);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->value("BasicInfo", "Total"), ascii(std::to_string(kProcesses * kEach)));
    std::set<std::string> ids;
    for (int i = 1; i <= kProcesses * kEach; ++i) {
        // A missing section or ID becomes an empty string, and the set folds equal IDs into one.
        ids.insert(ini->value("APPLY_DATA" + std::to_string(i), "ID").value_or(Big5String()).bytes());
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kProcesses * kEach));
    // Needed besides the size: 99 good IDs and one missing entry would also make 100 different
    // strings, the empty one among them.
    EXPECT_EQ(ids.count(""), 0u);
}
#endif

}  // namespace
}  // namespace kva
