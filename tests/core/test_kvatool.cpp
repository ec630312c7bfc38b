/*
 * Runs the command-line tool in-process, with string streams in place of the console, and checks
 * the returned status and the text written.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/command.h"

namespace kva::cli {
namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    Streams io{out, err};
    const int status = runTool(args, io);
    return {status, out.str(), err.str()};
}

TEST(Kvatool, HelpPrintsUsageOfEveryCommandAndSucceeds) {
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.status, kSuccess);
    for (const char* name : {"show", "check", "xml", "case", "pdf"}) {
        // Two blanks before the name and one after tie the match to a usage entry, not to the word
        // inside a sentence.
        EXPECT_NE(r.out.find(std::string("  ") + name + ' '), std::string::npos) << name;
    }
}

TEST(Kvatool, UnknownCommandAndNoArgumentsAreUnusable) {
    EXPECT_EQ(run({"frobnicate"}).status, kUnusable);
    EXPECT_EQ(run({}).status, kUnusable);
    EXPECT_FALSE(run({"frobnicate"}).err.empty());
}

}  // namespace
}  // namespace kva::cli
