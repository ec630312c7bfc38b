// The shared memory block between users: each user holds a block of their own,
// and a name another user took first (to deny it) does not deny it: the block
// is held under a name of this user's no one can guess, and the user is told.
#include <sys/mman.h>

#include "framework/shared_memory.h"
#include "tests/support/fault_support.h"

namespace kva::test {
namespace {

using framework::SharedMemoryBlock;

TEST(SharedMemoryFaults, EachUserHoldsABlockOfTheirOwnAndATakenNameDeniesNone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs two users: runs as root, the child becoming nobody";
    }
    const std::string name = "kva fault block " + std::to_string(::getpid());
    // Names of nobody's that this user takes first: one that nobody may not
    // open at all, one that nobody may open but that is not theirs.
    const std::string taken[] = {"kva taken block " + std::to_string(::getpid()),
                                 "kva open block " + std::to_string(::getpid())};
    // This user (root) holds its block under the shared name.
    SharedMemoryBlock mine;
    std::string error;
    ASSERT_TRUE(mine.open(name, 256, &error)) << error;
    EXPECT_EQ(mine.systemName(), SharedMemoryBlock::systemNameFor(name, 0));
    for (int i = 0; i < 2; ++i) {
        const int fd =
            ::shm_open(SharedMemoryBlock::systemNameFor(taken[i], kNobody).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        if (i == 1) ::fchmod(fd, 0666);
        ::close(fd);
    }

    ScratchDir dir;
    handOver(dir);
    const ChildReport report = runInChild([&](ChildOut& out) {
        becomeOrdinaryUser(out, dir.path());
        SharedMemoryBlock block;
        std::string why;
        out.put("own", block.open(name, 256, &why) ? "held" : "refused: " + why);
        out.put("ownName", block.systemName());
        block.release();
        for (const std::string& t : taken) {
            SharedMemoryBlock other;
            if (other.open(t, 256, &why)) {
                out.put("taken", other.systemName());
                out.put("notice", other.notice());
            } else {
                out.put("taken", "refused: " + why);
            }
        }
    });
    for (const std::string& t : taken) {
        ::shm_unlink(SharedMemoryBlock::systemNameFor(t, kNobody).c_str());
    }
    KVA_REQUIRE_CHILD_RAN(report);
    EXPECT_EQ(report.value("own"), "held");
    EXPECT_EQ(report.value("ownName"), SharedMemoryBlock::systemNameFor(name, kNobody));
    const std::vector<std::string> held = report.all("taken");
    const std::vector<std::string> notices = report.all("notice");
    ASSERT_EQ(held.size(), 2u);
    ASSERT_EQ(notices.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::string own = SharedMemoryBlock::systemNameFor(taken[i], kNobody);
        EXPECT_EQ(held[static_cast<std::size_t>(i)].rfind(own + ".", 0), 0u) << held[static_cast<std::size_t>(i)];
        EXPECT_GE(held[static_cast<std::size_t>(i)].size(), own.size() + 17) << "a suffix no one can guess";
        EXPECT_NE(notices[static_cast<std::size_t>(i)].find("uid 0"), std::string::npos)
            << notices[static_cast<std::size_t>(i)];
    }
    EXPECT_TRUE(mine.release());
}

}  // namespace
}  // namespace kva::test
