/*
 * Checks kvatool's command line as its user meets it: help, option forms, standard input and
 * output, folders, odd file names and text a terminal would act on. Most tests pass arguments to
 * runKvatool, some with bytes for standard input, and judge the status, out and err it returns.
 * The expected output is often that of another run, which shows that two ways of asking give the
 * same answer. Files that a test alters are written to a ScratchDir, so the shared fixtures stay
 * unchanged for the other tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "casefile/case_file.h"
#include "cli/command.h"
#include "cli/files.h"
#include "common/version.h"
#include "tests/support/case_support.h"
#include "tests/support/files.h"
#include "tests/support/kvatool_run.h"

namespace kva::cli {
namespace {

namespace fs = std::filesystem;
using test::runKvatool;
using test::ToolRun;

std::string fx(const char* name) {
    return test::fixturePath(name).string();
}

// A second set of fixtures, which pairs EM103 documents with case files. Some names, such as
// exemption.KVA, are asked for in both sets, so it matters which helper a test calls.
std::string xmlFixture(const char* name) {
    return test::dataPath("xml", name).string();
}

int lineCount(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(Kvatool, HelpPrintsUsageOfEveryCommandAndSucceeds) {
    const ToolRun r = runKvatool({"--help"});
    EXPECT_EQ(r.status, kSuccess);
    for (const char* name : {"show", "check", "xml", "case", "pdf"}) {
        // The two spaces before and the one after the name tie the match to an entry in the list
        // of commands; the bare word elsewhere in the text would not do.
        EXPECT_NE(r.out.find(std::string("  ") + name + ' '), std::string::npos) << name;
    }
}

TEST(Kvatool, VersionNamesTheProjectVersionAndSucceeds) {
    const ToolRun r = runKvatool({"--version"});
    EXPECT_EQ(r.status, kSuccess);
    // A search that may only start at position 0 and must return 0 is a test for a prefix, so more
    // text may follow the version.
    EXPECT_EQ(r.out.rfind(std::string("kvatool ") + KVA_PROJECT_VERSION, 0), 0u) << r.out;
    EXPECT_EQ(kva::version(), KVA_PROJECT_VERSION);
    EXPECT_FALSE(kva::buildCommit().empty());
}

TEST(Kvatool, UnknownCommandAndNoArgumentsAreUnusable) {
    EXPECT_EQ(runKvatool({"frobnicate"}).status, kUnusable);
    EXPECT_EQ(runKvatool({}).status, kUnusable);
    EXPECT_FALSE(runKvatool({"frobnicate"}).err.empty());
}

TEST(Kvatool, EveryCommandHasItsHelpBothWays) {
    for (const char* name : {"show", "check", "xml", "case", "pdf"}) {
        SCOPED_TRACE(name);
        const ToolRun asked = runKvatool({"help", name});
        EXPECT_EQ(asked.status, kSuccess) << asked.err;
        EXPECT_NE(asked.out.find(std::string("kvatool ") + name), std::string::npos) << asked.out;
        EXPECT_NE(asked.out.find("--help"), std::string::npos);
        const ToolRun flag = runKvatool({name, "--help"});
        EXPECT_EQ(flag.status, kSuccess);
        EXPECT_EQ(flag.out, asked.out);
    }
    const ToolRun unknown = runKvatool({"help", "frobnicate"});
    EXPECT_EQ(unknown.status, kUnusable);
    EXPECT_EQ(lineCount(unknown.err), 1) << unknown.err;
}

TEST(Kvatool, OptionValuesAfterASpaceOrAnEqualsSign) {
    const std::string file = xmlFixture("exemption.KVA");
    const ToolRun spaced = runKvatool({"xml", file, "--serial", "20240305090702"});
    // Stops the test here on failure, since this output is the reference for the runs below; if
    // all of them failed alike, their equal empty outputs would seem to agree.
    ASSERT_EQ(spaced.status, kSuccess) << spaced.err;
    // Besides the equals sign, these vary the place of FILE among the options and name standard
    // output openly with "-o -". The serial is the same in each run, so it cannot make the outputs
    // differ.
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"xml", file, "--serial=20240305090702"}},
        {{"xml", "--serial=20240305090702", "-o", "-", file}},
        {{"xml", "--kind=Exemption", file, "--serial", "20240305090702", "-o", "-"}},
    };
    for (const auto& c : cases) {
        const ToolRun r = runKvatool(c.args);
        EXPECT_EQ(r.status, kSuccess) << r.err;
        EXPECT_EQ(r.out, spaced.out);
    }
    // Two dashes end the options: what follows is a FILE even when it looks like an option.
    test::ScratchDir dir;
    const fs::path odd = dir / "--json.KVA";
    test::writeBytes(odd, test::fixture("exemption.KVA"));
    const ToolRun plain = runKvatool({"show", fx("exemption.KVA")});
    const fs::path here = fs::current_path();
    // The argument itself has to begin with two dashes. A path with the folder in front would not
    // look like an option, so the run takes place inside the folder with the bare name.
    fs::current_path(dir.path());
    const ToolRun ended = runKvatool({"show", "--", "--json.KVA"});
    // The working directory belongs to the whole process, so it is put back right after the run,
    // before any check and before the scratch folder goes out of scope.
    fs::current_path(here);
    EXPECT_EQ(ended.status, kSuccess) << ended.err;
    EXPECT_EQ(ended.out, plain.out);
}

TEST(Kvatool, DashReadsStandardInputWithItsKind) {
    const std::string bytes = test::fixture("writeoff.KVW");
    const ToolRun byName = runKvatool({"show", "--json", fx("writeoff.KVW")});
    const ToolRun piped = runKvatool({"show", "--json", "--kind", "WriteOff", "-"}, bytes);
    EXPECT_EQ(piped.status, kSuccess) << piped.err;
    EXPECT_EQ(piped.out, byName.out);

    // Standard input has no name and so no extension to tell the kind from; the one-line message
    // must point to --kind.
    const ToolRun noKind = runKvatool({"show", "-"}, bytes);
    EXPECT_EQ(noKind.status, kUnusable);
    EXPECT_NE(noKind.err.find("--kind"), std::string::npos) << noKind.err;
    EXPECT_EQ(lineCount(noKind.err), 1);

    const ToolRun wrongKind = runKvatool({"check", "--kind", "Exemption", "-"}, bytes);
    EXPECT_EQ(wrongKind.status, kUnusable);
    EXPECT_NE(wrongKind.err.find("(standard input)"), std::string::npos) << wrongKind.err;

    // An EM103 document through standard input, and the case file out through standard output.
    const ToolRun converted = runKvatool({"case", "-", "-o", "-"}, test::readBytes(xmlFixture("usechange.xml")));
    EXPECT_EQ(converted.status, kSuccess) << converted.err;
    EXPECT_EQ(converted.out, test::readBytes(xmlFixture("usechange.KVU")));
}

TEST(Kvatool, OutputNeverReplacesItsOwnInput) {
    test::ScratchDir dir;
    const std::string document = test::readBytes(xmlFixture("exemption.xml"));
    const fs::path input = dir / "X.xml";
    test::writeBytes(input, document);
    // A hard link shares no part of its file name with the input, so comparing paths as text, even
    // tidied ones, would not notice that both are the same file.
    fs::create_hard_link(input, dir / "link.xml");
#ifndef _WIN32  // symbolic links need a privilege on Windows
    fs::create_symlink(input, dir / "symlink.xml");
#endif
    // The folder has to exist for "sub/../X.xml" to lead back to the input, as POSIX systems look
    // up each part of a path in turn.
    fs::create_directories(dir / "sub");
    const std::string casefile = test::fixture("exemption.KVA");
    test::writeBytes(dir / "A.KVA", casefile);
    const struct {
        std::vector<std::string> args;
        // The file whose bytes are compared after the run. In the symbolic link case it is the
        // link's target, not the path given as input.
        fs::path input;
        std::string bytes;
    } cases[] = {
        {{"case", input.string(), "-o", input.string()}, input, document},
        {{"case", input.string(), "-o", (dir / "sub" / ".." / "X.xml").string()}, input, document},
        {{"case", input.string(), "-o", (dir / "link.xml").string()}, input, document},
#ifndef _WIN32
        {{"case", (dir / "symlink.xml").string(), "-o", input.string()}, input, document},
#endif
        {{"xml", (dir / "A.KVA").string(), "-o", (dir / "A.KVA").string()}, dir / "A.KVA", casefile},
    };
    for (const auto& c : cases) {
        // In each case args[3] is the value of -o, which tells the cases apart in a failure
        // message.
        SCOPED_TRACE(c.args[3]);
        const ToolRun r = runKvatool(c.args);
        EXPECT_EQ(r.status, kUnusable);
        EXPECT_NE(r.err.find("input"), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1);
        // The status alone would not show an output that was opened, and so emptied, before the
        // refusal; reading the file again does.
        EXPECT_EQ(test::readBytes(c.input), c.bytes);
    }
    // Another name in the same folder is written.
    EXPECT_EQ(runKvatool({"case", input.string(), "-o", (dir / "X.KVA").string()}).status, kSuccess);
    // Without -o the case file goes to standard output, so that run gives the bytes the written
    // file must hold.
    EXPECT_EQ(test::readBytes(dir / "X.KVA"), runKvatool({"case", input.string()}).out);
}

TEST(KvatoolCheck, JsonGivesOneObjectAFile) {
    test::ScratchDir dir;
    std::string bad = test::fixture("exemption.KVA");
    // Removes the text up to the first CRLF but not the CRLF itself, so the name becomes an empty
    // line and the other fields keep their places.
    bad.replace(0, bad.find("\r\n"), "");  // the applicant's name emptied
    test::writeBytes(dir / "bad.KVA", bad);
    const ToolRun r =
        runKvatool({"check", "--json", fx("writeoff.KVW"), (dir / "bad.KVA").string(), (dir / "absent.KVU").string()});
    // One file without findings, one with a finding and one that is absent: the unusable file
    // decides the status over the findings.
    EXPECT_EQ(r.status, kUnusable);
    std::istringstream lines(r.out);
    std::string clean, found, missing, extra;
    std::getline(lines, clean);
    std::getline(lines, found);
    std::getline(lines, missing);
    // A fourth read must fail, so there are exactly three objects, one for the absent file
    // included.
    EXPECT_FALSE(std::getline(lines, extra)) << r.out;
    // A path as a JSON string (Windows paths hold backslashes, which JSON escapes).
    const auto quoted = [](const std::string& text) { return nlohmann::json(text).dump(); };
    EXPECT_EQ(clean, R"({"path": )" + quoted(fx("writeoff.KVW")) + R"(, "kind": "WriteOff", "findings": []})");
    EXPECT_EQ(found, R"({"path": )" + quoted((dir / "bad.KVA").string()) +
                         R"(, "kind": "Exemption", "findings": [{"field": "ApplicantName", "message": )"
                         R"("申請人為必須輸入欄位!!"}]})");
    EXPECT_EQ(missing.rfind(R"({"path": )" + quoted((dir / "absent.KVU").string()) + R"(, "error": ")", 0), 0u)
        << missing;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;  // the unusable file, as without --json

    // A cell finding names its row and column, counted from 1 as the message does.
    std::string cells = test::fixture("writeoff.KVW");
    // Both texts are 8 bytes long and differ only in the first, so only cell 1 of the first row
    // changes, from 1 to x.
    cells.replace(cells.find("1#&001#&"), 8, "x#&001#&");
    test::writeBytes(dir / "cells.KVW", cells);
    const ToolRun cell = runKvatool({"check", "--json", (dir / "cells.KVW").string()});
    EXPECT_EQ(cell.status, kFindings) << cell.err;
    EXPECT_NE(cell.out.find(R"({"row": 1, "column": 1, "message": "第1筆第1欄()"), std::string::npos) << cell.out;
}

TEST(KvatoolCheck, FolderIsWalkedForCaseFiles) {
    test::ScratchDir dir;
    fs::create_directories(dir / "b" / "deeper");
    test::writeBytes(dir / "b" / "deeper" / "one.kvw", test::fixture("writeoff.KVW"));
    test::writeBytes(dir / "a.KVA", test::fixture("exemption.KVA"));
    test::writeBytes(dir / "notes.txt", "not a case");
    std::string bad = test::fixture("usechange.KVU");
    bad.replace(0, bad.find("\r\n"), "");
    test::writeBytes(dir / "b" / "c.KVU", bad);
    const ToolRun r = runKvatool({"check", "--json", dir.path().string()});
    EXPECT_EQ(r.status, kFindings) << r.err;
    // Three lines for four files: notes.txt is passed over without a message. The lower-case
    // one.kvw counts as a case file.
    EXPECT_EQ(lineCount(r.out), 3) << r.out;
    const std::size_t a = r.out.find("a.KVA"), c = r.out.find("c.KVU"), one = r.out.find("one.kvw");
    // The files were created in another order, one.kvw first, so the order seen here does not come
    // from their creation. Within b, "c.KVU" sorts before "deeper".
    EXPECT_TRUE(a < c && c < one) << r.out;  // in name order
    EXPECT_EQ(r.out.find("notes.txt"), std::string::npos);
}

TEST(KvatoolCheck, NamesThatAreNotUtf8AreShownEscaped) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: every name has a UTF-8 form";
#endif
    test::ScratchDir dir;
    std::string bad = test::fixture("exemption.KVA");
    bad.replace(0, bad.find("\r\n"), "");
    const fs::path odd = dir / "\xb4\xfa\xb8\xd5.KVA";  // a Big5 name, not UTF-8
    test::writeBytes(odd, bad);
    // Joining an empty name adds only the separator after the folder. The doubled backslashes make
    // the expected text hold a visible \xb4 of four characters, not the byte.
    const std::string shown = (dir / "").string() + "\\xb4\\xfa\\xb8\\xd5.KVA";
    const ToolRun text = runKvatool({"check", odd.string()});
    EXPECT_EQ(text.status, kFindings);
    EXPECT_EQ(text.out, shown + ": 申請人為必須輸入欄位!!\n");
    const ToolRun json = runKvatool({"check", "--json", odd.string()});
    // JSON escapes the backslash of each \xb4 once more, hence two of them in this raw string.
    EXPECT_NE(json.out.find(R"(\\xb4\\xfa\\xb8\\xd5.KVA", "kind": "Exemption")"), std::string::npos) << json.out;
    const ToolRun missing = runKvatool({"show", (dir / "\xff.KVA").string()});
    EXPECT_EQ(missing.status, kUnusable);
    EXPECT_NE(missing.err.find("\\xff.KVA"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find('\xff'), std::string::npos);
}

TEST(KvatoolShow, ControlCharactersFromTheFileReachNoTerminal) {
    test::ScratchDir dir;
    std::string bytes = test::readBytes(test::fixturePath("exemption.KVA"));
    // The applicant's name sets the terminal's title; a cell clears the screen.
    bytes.replace(0, bytes.find("\r\n"), "\x1b]0;owned\x07Name");
    // 17 is the length of the marker line, 15 characters and the CRLF, so the insertion falls on
    // the first byte of the first row.
    const std::size_t cell = bytes.find("#Detail_Record#\r\n") + 17;
    bytes.insert(cell, "\x1b[2J");
    test::writeBytes(dir / "odd.KVA", bytes);
    const ToolRun r = runKvatool({"show", (dir / "odd.KVA").string()});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    EXPECT_NE(r.out.find("ApplicantName: \\x1b]0;owned\\x07Name\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\\x1b[2J"), std::string::npos) << r.out;
    // Beyond the two escaped forms above, no raw escape byte may be left anywhere in the output.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(KvatoolShow, StandardInputIsReadNoFurtherThanACaseFileCanBe) {
    // One byte over the limit is enough to be refused, with a message that states the limit.
    const std::string endless(kMaxCaseFileBytes + 1, '\n');
    const ToolRun r = runKvatool({"show", "--kind", "Exemption", "-"}, endless);
    EXPECT_EQ(r.status, kUnusable);
    EXPECT_NE(r.err.find("16 MiB"), std::string::npos) << r.err;
}

TEST(KvatoolText, PrintableKeepsUtf8AndEscapesTheRest) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain/path.KVA", "plain/path.KVA"},
        {"測試.KVA", "測試.KVA"},
        {"\xb4\xfa.KVA", "\\xb4\\xfa.KVA"},
        {"a\nb\x1b", "a\\x0ab\\x1b"},
        {"\xe6\xb8", "\\xe6\\xb8"},                // a UTF-8 sequence cut short
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},       // a surrogate
        {"\xc0\xaf", "\\xc0\\xaf"},                // an overlong slash
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // outside the BMP
    };
    for (const auto& c : cases) {
        // Valid sequences of several bytes pass whole, while in a broken one each byte is escaped
        // by itself in two hex digits. A line feed is escaped too, so a name that holds one cannot
        // split a message into two lines.
        EXPECT_EQ(printable(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace kva::cli
