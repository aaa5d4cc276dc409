// The main of every test program. It ends with _exit: task threads may still be parked when
// the tests are done, and static destructors must not run under them.
#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
