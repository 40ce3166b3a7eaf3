/*
 * Checks that HSAPI_109 appends its two arguments as one line to restarts, keeping the lines
 * already there.
 */
#include "tests/standin/StandinTest.h"

#include "hotsync/HSAPI.h"

namespace {

class HsapiTest : public StandinTest {};

TEST_F(HsapiTest, RestartAppendsItsTwoArguments) {
    Write(Root() / "restarts", "1 1\n");
    EXPECT_EQ(HSAPI_109(2, 0), 0);
    EXPECT_EQ(HSAPI_109(-5, 2147483647), 0);
    EXPECT_EQ(Read(Root() / "restarts"), "1 1\n2 0\n-5 2147483647\n");
}

} // namespace
