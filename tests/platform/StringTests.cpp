/*
 * Checks the string class and the byte-string comparisons at their edges: counts beyond the
 * length, buffers with and without a zero, and the bytes next to the ASCII letters. The CString
 * tests change a string and compare its whole content, while the MbString test looks only at the
 * sign of each result or at its being zero.
 */
#include "platform/MbString.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The comparisons take unsigned bytes; this only recasts the pointer, so the text must outlive the
// call.
const unsigned char* U(const char* s) {
    return reinterpret_cast<const unsigned char*>(s);
}

TEST(CString, FormatGrowsPastAnyFixedBuffer) {
    CString s;
    const std::string longer(1000, 'p');
    s.Format("Could not get the HotSync user ID for user %s, error code %d", longer.c_str(), -7);
    EXPECT_EQ(std::string(s.View()),
              "Could not get the HotSync user ID for user " + longer + ", error code -7");
    // Format replaces the old content, even when the result is empty.
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, RightTakesTheLastBytes) {
    const CString s("D:\\Sync\\");
    EXPECT_EQ(s.Right(1), "\\");
    EXPECT_EQ(s.Right(100), "D:\\Sync\\");
    EXPECT_EQ(CString().Right(1), "");
    EXPECT_EQ(s.Right(0), "");
}

TEST(CString, ReleaseBufferEndsAtTheFirstZeroWithinTheBuffer) {
    CString s("previous content that is long");
    char* buffer = s.GetBuffer(8);
    // Seven characters and the literal's own zero fill all 8 bytes; the length is then taken from
    // the first zero, at index 3.
    std::memcpy(buffer, "abc\0def", 8);
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s, "abc");

    // A buffer filled to its end without a zero is cut at its size.
    CString t;
    buffer = t.GetBuffer(4);
    std::memcpy(buffer, "wxyz", 4);
    t.ReleaseBuffer(-1);
    EXPECT_EQ(t, "wxyz");

    CString u("keep");
    u.GetBuffer(2);
    // A given length is used as it stands, with no search for a zero.
    u.ReleaseBuffer(2);
    EXPECT_EQ(u, "ke");
}

TEST(CString, AppendingAndJoining) {
    CString s("To ");
    s += CString("/srv/");
    s += "UserA";
    s += '/';
    EXPECT_EQ(s, "To /srv/UserA/");
    EXPECT_EQ("Installing user " + CString("John Smith") + " applications",
              "Installing user John Smith applications");
}

TEST(MbString, CaseIsIgnoredOnlyForAsciiLetters) {
    EXPECT_EQ(_mbsicmp(U("UserName"), U("username")), 0);
    EXPECT_EQ(_mbsicmp(U("RESTARTHOTSYNC"), U("restarthotsync")), 0);
    EXPECT_NE(_mbsicmp(U("usernames"), U("username")), 0);
    EXPECT_NE(_mbsicmp(U("user"), U("username")), 0);
    // These two bytes differ by 0x20, just as "A" and "a" do, so folding by that bit alone would
    // wrongly make them equal.
    EXPECT_NE(_mbsicmp(U("\xC9"), U("\xE9")), 0);
    EXPECT_EQ(_mbsicmp(U("AZ"), U("az")), 0); // the first and the last letters fold
    EXPECT_NE(_mbsicmp(U("@["), U("`{")), 0); // the bytes beside them do not
    EXPECT_LT(_mbsicmp(U("Adam"), U("bob")), 0);
    EXPECT_GT(_mbsicmp(U("zoe"), U("Bob")), 0);
    EXPECT_EQ(_mbscmp(U("\\"), U("\\")), 0);
    EXPECT_NE(_mbscmp(U("a"), U("A")), 0);
    EXPECT_LT(_mbscmp(U(""), U("/")), 0);
}

} // namespace
