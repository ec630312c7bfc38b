#include <gtest/gtest.h>

#include <sstream>

#include "cli/command.h"
#include "common/version.h"
#include "tests/support/kvatool_run.h"

namespace kva::cli {
namespace {

using test::runKvatool;
using test::ToolRun;

TEST(Kvatool, HelpPrintsUsageOfEveryCommandAndSucceeds) {
    const ToolRun r = runKvatool({"--help"});
    EXPECT_EQ(r.status, kSuccess);
    for (const char* name : {"show", "check", "xml", "case", "pdf"}) {
        EXPECT_NE(r.out.find(std::string("  ") + name + ' '), std::string::npos) << name;
    }
}

TEST(Kvatool, VersionNamesTheProjectVersionAndSucceeds) {
    const ToolRun r = runKvatool({"--version"});
    EXPECT_EQ(r.status, kSuccess);
    EXPECT_EQ(r.out.rfind(std::string("kvatool ") + KVA_PROJECT_VERSION, 0), 0u) << r.out;
    EXPECT_EQ(kva::version(), KVA_PROJECT_VERSION);
    EXPECT_FALSE(kva::buildCommit().empty());
}

TEST(Kvatool, UnknownCommandAndNoArgumentsAreUnusable) {
    EXPECT_EQ(runKvatool({"frobnicate"}).status, kUnusable);
    EXPECT_EQ(runKvatool({}).status, kUnusable);
    EXPECT_FALSE(runKvatool({"frobnicate"}).err.empty());
}

}  // namespace
}  // namespace kva::cli
