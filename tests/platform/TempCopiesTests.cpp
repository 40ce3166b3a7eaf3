/*
 * Checks that temporary names and their numbers convert both ways without loss. Numbers are
 * formatted and parsed back first; then a table of near misses shows that the parser takes only
 * the exact spelling the formatter makes.
 */
#include "platform/TempCopies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every name FormatTempName makes reads back as its number, and no other spelling does.
TEST(TempCopies, ANameReadsAsItsNumberOnlyInTheSpellingItIsMadeIn) {
    // The values sit where the number of hex digits changes: 0xf is the last with one digit, 0x10
    // the first with two, and ~0 needs all 16.
    for (const std::uint64_t uIdentity : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0xf},
                                          std::uint64_t{0x10}, ~std::uint64_t{0}}) {
        char name[kTempNameSize];
        ASSERT_GT(FormatTempName(name, uIdentity), 0);
        // 1234 is none of the identities, so a parser that returned true without storing a number
        // would fail the next check.
        std::uint64_t uRead = 1234;
        EXPECT_TRUE(ParseTempName(name, uRead)) << name;
        EXPECT_EQ(uRead, uIdentity) << name;
    }
    struct Case {
        const char* name;
        bool bOurs;
    };
    // A sign, a space, "0x" or capital digits would pass a lenient number reader such as strtoull,
    // but are refused here. A leading zero is refused too, except in "0" itself. Seventeen digits
    // starting with 1 mean 2^64, one more than the type holds.
    const Case kCases[] = {
        {".QELPcopy-1f.tmp", true},
        {".QELPcopy-ffffffffffffffff.tmp", true},   // 16 digits
        {".QELPcopy-10000000000000000.tmp", false}, // 17
        {".QELPcopy-0.tmp", true},
        {".QELPcopy-01f.tmp", false},
        {".QELPcopy-1F.tmp", false},
        {".QELPcopy-+1f.tmp", false},
        {".QELPcopy- 1f.tmp", false},
        {".QELPcopy-0x1f.tmp", false},
        {".QELPcopy-.tmp", false},
        {".QELPcopy-1f.tm", false},
        {".QELPcopy-1f.tmpx", false},
        {".QELPcopy-1f.TMP", false},
        {".QELPcopy-1f", false},
        {"QELPcopy-1f.tmp", false},
        {".qelpcopy-1f.tmp", false},
        {".QELPcopy1f.tmp", false},
        {"x.QELPcopy-1f.tmp", false},
        {".QELPcopy-1f-2.tmp", false},
        {"", false},
    };
    for (const Case& c : kCases) {
        std::uint64_t uRead = 0;
        EXPECT_EQ(ParseTempName(c.name, uRead), c.bOurs) << c.name;
    }
}

} // namespace
