// The recovery file's reader and its place on disk: whatever bytes the file
// holds, the reader answers (a recovery or nothing) and never throws; a file
// that cannot be read is set aside, never lost.
#include <gtest/gtest.h>

#include <string>

#include "app/recovery_file.h"
#include "tests/support/files.h"

namespace kva {
namespace {

struct BadRecovery {
    const char* name;
    std::string bytes;
};

class RecoveryReaderRefuses : public testing::TestWithParam<BadRecovery> {};

TEST_P(RecoveryReaderRefuses, WithoutThrowing) {
    std::optional<Recovery> r;
    EXPECT_NO_THROW(r = parseRecovery(GetParam().bytes));
    EXPECT_FALSE(r.has_value());
}

const std::string kHead = "KVA recovery 1\r\nshown TabSheet1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Recovery, RecoveryReaderRefuses,
    testing::Values(BadRecovery{"SizeThatWrapsPastTheEnd", kHead + "tab TabSheet1 18446744073709551614\r\nxx"},
                    BadRecovery{"LargestSize", kHead + "tab TabSheet1 18446744073709551615\r\nxx"},
                    BadRecovery{"SizeBeyondTheBytes", kHead + "tab TabSheet1 5\r\nab\r\n"},
                    BadRecovery{"SizeTooLargeForANumber", kHead + "tab TabSheet1 99999999999999999999999\r\n"},
                    BadRecovery{"NegativeSize", kHead + "tab TabSheet1 -1\r\n\r\n"},
                    BadRecovery{"NoLineEndAfterTheBytes", kHead + "tab TabSheet1 2\r\nabcd"},
                    BadRecovery{"UnknownTab", kHead + "tab TabSheet9 0\r\n\r\n"},
                    BadRecovery{"NoShownLine", std::string("KVA recovery 1\r\n")},
                    BadRecovery{"OtherMagic", std::string("KVA recovery 2\r\nshown TabSheet1\r\n")}),
    [](const testing::TestParamInfo<BadRecovery>& p) { return std::string(p.param.name); });

TEST(RecoveryReader, ReadsBackWhatWasComposed) {
    Recovery r;
    r.shown = CaseKind::Extension;
    r.tabs = {{CaseKind::Exemption, std::string("a\r\nb\r\n")}, {CaseKind::Extension, std::string()}};
    const std::optional<Recovery> back = parseRecovery(composeRecovery(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shown, CaseKind::Extension);
    ASSERT_EQ(back->tabs.size(), 2u);
    EXPECT_EQ(back->tabs[0].caseFile, "a\r\nb\r\n");
    EXPECT_EQ(back->tabs[1].kind, CaseKind::Extension);
}

}  // namespace
}  // namespace kva
