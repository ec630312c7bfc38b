// kvatool xml and kvatool case: case files to documents and back, against the
// hand-written fixtures; refusals with exit status 2 and a reason.
#include <algorithm>

#include "casefile/case_commands.h"
#include "cli/command.h"
#include "tests/support/em103_cases.h"
#include "tests/support/kvatool_run.h"

namespace kva::test {
namespace {

namespace fs = std::filesystem;
using cli::kSuccess;
using cli::kUnusable;

std::string fixturePath(const std::string& name) {
    return dataPath("xml", name).string();
}

fs::path scratch(const std::string& name) {
    // One folder for the whole run, removed when the tests end.
    static const test::ScratchDir dir("kva_em103_cli");
    return dir / name;
}

// The document a case file gives: the fixture without its accepting office,
// which case files do not hold.
std::string withoutOffice(const std::string& fixture) {
    std::string doc = readFixture(fixture).bytes();
    const std::string open = b5("<受理單位>").bytes(), close = b5("</受理單位>").bytes();
    const std::size_t a = doc.find(open) + open.size();
    // Only the text between the tags goes; the empty element stays, as the tool writes it for a
    // case file.
    doc.erase(a, doc.find(close) - a);
    return doc;
}

// One case in both its forms. The serial has to be the one inside the document fixture, since the
// comparison covers the whole text: 20240305090702 is 5 March 2024, 09:07:02.
struct Pair {
    const char* caseFile;
    const char* document;
    const char* serial;
};
const Pair kPairs[] = {
    {"exemption.KVA", "exemption.xml", "20240305090702"},
    {"extension.KVE", "extension.xml", "20231231235959"},
    {"usechange.KVU", "usechange.xml", "20240101000000"},
};

TEST(KvatoolXml, CaseFilesGiveTheirDocuments) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.caseFile);
        const ToolRun r = runKvatool({"xml", fixturePath(p.caseFile), "--serial", p.serial});
        EXPECT_EQ(r.status, kSuccess) << r.err;
        EXPECT_EQ(Big5String(r.out), Big5String(withoutOffice(p.document)));
        EXPECT_TRUE(r.err.empty());
    }
    // -o names a file, or a folder that gets the serial's name.
    const fs::path file = scratch("out.xml");
    // A file left by an earlier run would otherwise pass for this one's output.
    fs::remove(file);
    EXPECT_EQ(
        runKvatool({"xml", fixturePath("exemption.KVA"), "-o", file.string(), "--serial", "20240305090702"}).status,
        kSuccess);
    EXPECT_EQ(Big5String(readBytes(file)), Big5String(withoutOffice("exemption.xml")));
    const fs::path dir = scratch("folder");
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_EQ(
        runKvatool({"xml", fixturePath("usechange.KVU"), "--serial", "20240101000000", "-o", dir.string()}).status,
        kSuccess);
    EXPECT_EQ(Big5String(readBytes(dir / "20240101000000.xml")), Big5String(withoutOffice("usechange.xml")));
    // An EM103 document is read and written again.
    const ToolRun again = runKvatool({"xml", fixturePath("usechange.xml"), "--serial", "20240101000000"});
    EXPECT_EQ(again.status, kSuccess);
    // Here the full fixture is expected, office included, because the source is a document and
    // holds one.
    EXPECT_EQ(Big5String(again.out), readFixture("usechange.xml"));
}

// kvatool writes the groups straight from the file's lines, which the load
// never puts into the grid; the document must be the one the grid gives.
TEST(KvatoolXml, ProductLinesGiveTheDocumentTheGridGives) {
    const std::string lines[] = {
        b5("1#&8471#&筆記型電腦 & <配件>#&S>1#&M<2#&10#&台#&").bytes(),
        "2#&***#&***#&***#&***#&***#&***#&",
        b5("3#&9999#&只有三格#&").bytes(),      // cells missing at the end
        b5("4#&1234#&品名沒有結尾&&").bytes(),  // no "#&" after the last cell
        "",
        b5("6#&&#&<>#&&amp;#&x#&1#&PCS#&").bytes(),
    };
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.caseFile);
        std::string bytes = readBytes(fixturePath(p.caseFile));
        const std::string separator = "#Detail_Record#\r\n";
        bytes.erase(bytes.find(separator) + separator.size());
        for (const std::string& line : lines) {
            bytes += line + "\r\n";
        }
        const fs::path file = scratch(p.caseFile);
        writeBytes(file, bytes);
        const LoadedCase inGrid = LoadCaseForTool(file, std::nullopt);
        ASSERT_TRUE(inGrid.loaded) << inGrid.error;
        const Big5String expected = BuildEm103Document(*inGrid.screen, FixedClock(*parseSerial(p.serial))).text;
        const ToolRun r = runKvatool({"xml", file.string(), "--serial", p.serial});
        EXPECT_EQ(r.status, kSuccess) << r.err;
        EXPECT_EQ(Big5String(r.out), expected);
        // An Extension case carries one empty group; the others carry the lines.
        const bool groups = std::string_view(p.caseFile) != "extension.KVE";
        EXPECT_EQ(expected.contains(b5("筆記型電腦 &amp; &lt;配件&gt;")), groups);
        fs::remove(file);
    }
}

TEST(KvatoolXml, WithoutSerialTheClockStampsTheDocument) {
    const ToolRun r = runKvatool({"xml", fixturePath("exemption.KVA")});
    ASSERT_EQ(r.status, kSuccess);
    const std::string open = b5("<訊息發出序號>").bytes();
    const std::size_t at = r.out.find(open);
    ASSERT_NE(at, std::string::npos);
    // The time of the run cannot be known here, so the test asks only that the 14 characters after
    // the tag parse as a serial (year, month, day, hour, minute, second).
    EXPECT_TRUE(parseSerial(r.out.substr(at + open.size(), 14)).has_value());
}

TEST(KvatoolXml, RefusalsExitWithAReason) {
    // Each row pairs arguments with a piece of the reason they must produce. The serial
    // 20241301000000 has the right length but month 13; the row after it leaves the option without
    // a value. The last row names a folder that scratch() did not create, so the writing fails and
    // not the reading.
    const struct {
        std::vector<std::string> args;
        const char* reasonPart;
    } cases[] = {
        {{"xml", fixturePath("writeoff.KVW")}, "write-off"},
        {{"xml", fixturePath("exemption.KVA"), "--kind", "WriteOff"}, "檔案格式錯誤"},  // a .KVA is no write-off file
        {{"xml", fixturePath("exemption.KVA"), "--serial", "20241301000000"}, "--serial"},
        {{"xml", fixturePath("exemption.KVA"), "--serial"}, "--serial"},
        {{"xml", fixturePath("missing.KVA")}, "missing.KVA"},
        {{"xml", fixturePath("exemption.KVA"), fixturePath("usechange.KVU")}, "one file"},
        {{"xml", fixturePath("exemption.KVA"), "--pretty"}, "--pretty"},
        {{"xml"}, "one file"},
        {{"xml", fixturePath("exemption.xml"), "-o", scratch("no/such/folder/x.xml").string()}, "x.xml"},
    };
    for (const auto& c : cases) {
        const ToolRun r = runKvatool(c.args);
        EXPECT_EQ(r.status, kUnusable) << c.reasonPart;
        EXPECT_TRUE(r.out.empty()) << c.reasonPart;
        EXPECT_NE(r.err.find(c.reasonPart), std::string::npos) << r.err;
        // The first line break must be the last character. For an empty text both sides would be
        // npos, but the check above has then already failed.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

// The way back over the same pairs as the xml test. The office in a document has no place in a
// case file, so the result is compared with the case fixture as it stands.
TEST(KvatoolCase, DocumentsGiveTheCaseFilesTheirKindsSave) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.document);
        const ToolRun r = runKvatool({"case", fixturePath(p.document)});
        EXPECT_EQ(r.status, kSuccess) << r.err;
        EXPECT_EQ(Big5String(r.out), readFixture(p.caseFile));
    }
    // A folder gets the document's name with the kind's extension.
    const fs::path dir = scratch("cases");
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const Pair& p : kPairs) {
        EXPECT_EQ(runKvatool({"case", fixturePath(p.document), "-o", dir.string()}).status, kSuccess);
        // The stem comes from the document and the extension from the case file: extension.xml
        // becomes extension.KVE.
        const fs::path written =
            dir / (fs::path(p.document).stem().string() + fs::path(p.caseFile).extension().string());
        EXPECT_EQ(Big5String(readBytes(written)), readFixture(p.caseFile)) << written;
    }
    const fs::path file = scratch("named.KVU");
    EXPECT_EQ(runKvatool({"case", fixturePath("usechange.xml"), "-o", file.string()}).status, kSuccess);
    EXPECT_EQ(Big5String(readBytes(file)), readFixture("usechange.KVU"));
}

// Puts a 30-character reason into a document and expects the case file to hold it as two lines, 22
// characters and the remaining 8.
TEST(KvatoolCase, LongReasonsAreWrappedAsTheSaveWrapsThem) {
    std::string doc = readFixture("extension.xml").bytes();
    const std::string open = b5("<延展原因>").bytes(), close = b5("</延展原因>").bytes();
    const std::size_t a = doc.find(open) + open.size();
    // A reason of 30 characters on one line.
    std::string reason;
    // Built in UTF-8 and turned into Big5 as a whole, because the document's bytes are Big5.
    for (int i = 0; i < 30; ++i) reason += "延";
    doc.replace(a, doc.find(close) - a, b5(reason).bytes());
    // The stream below is a temporary that closes at the end of its statement, so the file is
    // complete before the tool opens it.
    const fs::path file = scratch("long.xml");
    { std::ofstream(file, std::ios::binary) << doc; }
    const ToolRun r = runKvatool({"case", file.string()});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    std::string first22, last8;
    for (int i = 0; i < 22; ++i) first22 += "延";
    for (int i = 0; i < 8; ++i) last8 += "延";
    const std::string expected = "\r\n3\r\n" + b5(first22).bytes() + "\r\n" + b5(last8).bytes() + "\r\n#Detail_Record#";
    EXPECT_NE(r.out.find(expected), std::string::npos);
}

TEST(KvatoolCase, RefusalsExitWithAReason) {
    const fs::path broken = scratch("broken.xml");
    { std::ofstream(broken, std::ios::binary) << "<RECORD></RECORD>"; }
    // A name with a line break would shift every later line of the case file.
    std::string doc = readFixture("usechange.xml").bytes();
    const std::string name = b5("<中文地址>").bytes();
    // The break becomes the start of the address value, inside the element, so the document itself
    // stays well-formed.
    doc.insert(doc.find(name) + name.size(), "\r\n");
    const fs::path lineBreak = scratch("linebreak.xml");
    { std::ofstream(lineBreak, std::ios::binary) << doc; }
    // A cell holding the cell separator would shift the later cells.
    std::string cellDoc = readFixture("usechange.xml").bytes();
    const std::string cell = b5("<品名>").bytes();
    // find() stops at the first match, so the first product's cell gets the separator.
    cellDoc.insert(cellDoc.find(cell) + cell.size(), "#&");
    const fs::path separator = scratch("separator.xml");
    { std::ofstream(separator, std::ios::binary) << cellDoc; }
    // Both at once: still one line, the first problem first.
    cellDoc.insert(cellDoc.find(name) + name.size(), "\r\n");
    const fs::path both = scratch("both.xml");
    { std::ofstream(both, std::ios::binary) << cellDoc; }

    // The row with both problems expects the address, which shows that it is reported before the
    // cell. The reason names the address by its label 申請人住址, not by its element name.
    const struct {
        std::vector<std::string> args;
        const char* reasonPart;
    } cases[] = {
        {{"case", broken.string()}, "檔案格式錯誤,無法讀取!!"},
        {{"case", lineBreak.string()}, "申請人住址"},
        {{"case", separator.string()}, "#&"},
        {{"case", both.string()}, "申請人住址"},
        {{"case", fixturePath("nothing.xml")}, "nothing.xml"},
        {{"case"}, "one file"},
        {{"case", fixturePath("usechange.xml"), "-x"}, "-x"},
    };
    for (const auto& c : cases) {
        const ToolRun r = runKvatool(c.args);
        EXPECT_EQ(r.status, kUnusable) << c.reasonPart;
        EXPECT_TRUE(r.out.empty()) << c.reasonPart;
        EXPECT_NE(r.err.find(c.reasonPart), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace kva::test
