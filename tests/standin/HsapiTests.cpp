#include "tests/standin/StandinTest.h"

#include "hotsync/HSAPI.h"

#include <chrono>
#include <future>

namespace {

class HsapiTest : public StandinTest {};

TEST_F(HsapiTest, RestartAppendsItsTwoArguments) {
    WriteFile(Root() / "restarts", "1 1\n");
    EXPECT_EQ(HSAPI_109(2, 0), 0);
    EXPECT_EQ(HSAPI_109(-5, 2147483647), 0);
    EXPECT_EQ(ReadFile(Root() / "restarts"), "1 1\n2 0\n-5 2147483647\n");
}

// A held call waits, without answering, until its line leaves the hold file; a line for
// another operation holds nothing.
TEST_F(HsapiTest, AHeldCallAnswersOnlyOnceTheHoldIsLifted) {
    WriteFile(Root() / "hold", "UserData.dll 101\nHSAPI.dll 109\n");
    auto restart = std::async(std::launch::async, [] { return HSAPI_109(2, 0); });
    EXPECT_EQ(restart.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(ReadFile(Root() / "restarts"), "");
    WriteFile(Root() / "hold", "UserData.dll 101\n");
    ASSERT_EQ(restart.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(restart.get(), 0);
    EXPECT_EQ(ReadFile(Root() / "restarts"), "2 0\n");
}

} // namespace
