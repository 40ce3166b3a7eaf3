// The texts the windowed backend draws: narrow bytes as UTF-8.
#include "platform/fltk/DisplayText.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, KeepsUtf8AndReadsOtherBytesInTheAnsiCodePage) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain ASCII, @ & tab\t", "plain ASCII, @ & tab\t"},
        {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"Caf\xe9", "Caf\xc3\xa9"},                               // Latin-1 e acute
        {"\x80 \x92 \x9f", "\xe2\x82\xac \xe2\x80\x99 \xc5\xb8"}, // the code page's 0x80..0x9F
        {"\x81\x8d\x8f\x90\x9d",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // undefined there
        {"\xc3", "\xc3\x83"},                                             // a lead byte at the end
        {"\xc3(", "\xc3\x83("},                           // a lead byte without its follower
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                 // overlong "/"
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // a surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac"}, // past U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayText(c.bytes), c.shown) << c.bytes;
}

} // namespace
