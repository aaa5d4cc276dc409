// The test main's part in the kernel's death tests: the child of a "threadsafe" death test runs
// its case again from the start, booting a kernel of its own, and a failure on its way to the
// statement must show in the death test's message, not end the child without a word.
#include <cstdlib>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

bool InDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

}  // namespace

TEST(DeathTestChild, AFailureOnTheWayToTheStatementShowsInTheDeathTestsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(InDeathTestChild()) << "the child did not reach the statement";
    EXPECT_NONFATAL_FAILURE(EXPECT_DEATH(std::abort(), "a message nobody writes"),
                            "the child did not reach the statement");
}
