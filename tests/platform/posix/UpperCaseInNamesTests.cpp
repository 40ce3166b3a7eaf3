#include "platform/Wildcard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

// The runs were made from the C library's simple upper case; every character must still
// get it from them, the ones between and after the runs included.
TEST(AfxUpperCaseInNames, IsTheSimpleUpperCaseOfEveryCharacter) {
    const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    ASSERT_NE(utf8, locale_t{});
    for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF)
            continue;
        const auto want = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(ch), utf8));
        if (AfxUpperCaseInNames(ch) != want) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(ch);
            break;
        }
    }
    ::freelocale(utf8);
    EXPECT_EQ(AfxUpperCaseInNames(0x110000), 0x110000u);
    EXPECT_EQ(AfxUpperCaseInNames(0xFFFFFFFF), 0xFFFFFFFFu);
}

struct Case {
    std::string_view pattern;
    std::string_view name;
    bool want;
};

// UTF-8 names, as the file system hands them over.
const Case kCases[] = {
    {"RÉSUMÉ.PDB", "résumé.pdb", true},
    {"été.dat", "ÉTÉ.dat", true},
    {"NAÏVE.*", "naïve.dat", true},
    {"*É.PDB", "résumé.pdb", true},
    {"*É.PDB", "resume.pdb", false},
    {"???.dat", "été.dat", true}, // "?" takes a character, not a byte
    {"????.dat", "été.dat", true},
    {"??.dat", "été.dat", false},
    {"Ǆ", "ǅ", true},   // a title-case letter folds to its upper case too
    {"ß", "SS", false}, // one character is never two
    {"ß", "ß", true},
    {"𐐀*", "𐐨x", true}, // beyond the 16-bit range
    // A name that is no UTF-8 is bytes, its high bytes only themselves.
    {"É*", "é\xff", false},
    {"É*", "É\xff", true},
    {"?", "\xe0\x81\x81", false},     // an overlong "A" is three bytes
    {"?", "\xed\xa0\x80", false},     // so is a surrogate
    {"?", "\xf4\x90\x80\x80", false}, // and a value beyond U+10FFFF
    {"?", "\xc3", true},              // a lead byte alone is one byte
    {"?", "é", true},
};

TEST(AfxMatchWildcard, FoldsLettersOfUtf8Names) {
    for (const Case& c : kCases) {
        EXPECT_EQ(AfxMatchWildcard(c.pattern, c.name), c.want)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
    // Longer than any name a folder holds, as a path may be.
    std::string name;
    for (int i = 0; i < 300; ++i)
        name += "é";
    EXPECT_TRUE(AfxMatchWildcard("É*É", name));
    EXPECT_FALSE(AfxMatchWildcard("É*E", name));
}

TEST(AfxMatchWildcard, FoldsLettersOfWideNames) {
    EXPECT_TRUE(AfxMatchWildcard(L"RÉSUMÉ.PDB", L"résumé.pdb"));
    EXPECT_TRUE(AfxMatchWildcard(L"NAÏVE.*", L"naïve.dat"));
    EXPECT_FALSE(AfxMatchWildcard(L"ß", L"SS"));
}

} // namespace
