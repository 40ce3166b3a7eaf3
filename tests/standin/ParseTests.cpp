// The parsers read whatever bytes are in the store's files; they must never fail on them.
#include "standin/IsSafeDirectory.h"
#include "standin/ParseFaults.h"
#include "standin/ParseUsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace std::literals;
using namespace standin;

namespace {

TEST(ParseTest, HugeLinesAndOddBytes) {
    const std::string name(1 << 20, 'x');
    const auto users = ParseUsers("1\td\t" + name);
    ASSERT_EQ(users.size(), 1u);
    ASSERT_TRUE(users[0].user);
    EXPECT_EQ(users[0].user->name.size(), name.size());

    EXPECT_EQ(ParseUsers(std::string(1 << 20, '\t')).size(), 0u) << "a blank line";
    EXPECT_EQ(ParseUsers("\r\r\n\0\n"sv).size(), 2u);

    std::string manyFields = "HSAPI.dll 109 1";
    for (int i = 0; i < 100000; ++i)
        manyFields += " f";
    EXPECT_TRUE(ParseFaults(manyFields).empty());
    EXPECT_TRUE(ParseFaults("HSAPI.dll\0 109 1"sv).empty());
}

// Random lines from the characters that matter to the two formats: whatever is made of
// them, a user is whole and stays in the root, and a fault names a known library.
TEST(ParseTest, WhatParsesFromRandomBytesIsWellFormed) {
    constexpr std::string_view kAlphabet = "\t\n\r #0129./\\:aHSPIUDLNTE\0 "sv;
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 48);
    for (int n = 0; n < 5000; ++n) {
        std::string text;
        for (int i = length(random); i > 0; --i)
            text += kAlphabet[pick(random)];
        for (const UserSlot& slot : ParseUsers(text)) {
            if (!slot.user)
                continue;
            EXPECT_FALSE(slot.user->name.empty()) << testing::PrintToString(text);
            EXPECT_EQ(slot.user->name.find_first_of("\n\0"sv), std::string::npos);
            EXPECT_TRUE(IsSafeDirectory(slot.user->directory)) << testing::PrintToString(text);
        }
        for (const Fault& fault : ParseFaults(text)) {
            const bool bKnown = fault.library == "UserData.dll" ||
                                fault.library == "INSTAIDE.dll" || fault.library == "HSAPI.dll";
            EXPECT_TRUE(bKnown) << testing::PrintToString(text);
        }
    }
}

} // namespace
