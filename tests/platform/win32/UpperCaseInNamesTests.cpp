// Letters are folded for matching as the system folds them when it compares names.
#include "platform/Wildcard.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The fold never makes one of two letters that the system's own comparison of names tells
// apart, and it folds every letter that comparison takes for its upper case.
TEST(AfxUpperCaseInNames, AgreesWithTheSystemsComparisonOfNames) {
    for (char32_t ch = 0; ch <= 0xFFFF; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF)
            continue;
        const auto unit = static_cast<wchar_t>(ch);
        const auto upper = static_cast<wchar_t>(AfxUpperCaseInNames(ch));
        if (::CompareStringOrdinal(&unit, 1, &upper, 1, TRUE) != CSTR_EQUAL ||
            AfxUpperCaseInNames(upper) != static_cast<char32_t>(upper)) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(ch);
            break;
        }
    }
    EXPECT_EQ(AfxUpperCaseInNames(U'\u00e9'), U'\u00c9');
    EXPECT_EQ(AfxUpperCaseInNames(U'\u0113'), U'\u0112');
    EXPECT_EQ(AfxUpperCaseInNames(U'\u0436'), U'\u0416');
    EXPECT_EQ(AfxUpperCaseInNames(U'\u00df'), U'\u00df') << "one character never stands for two";
    EXPECT_EQ(AfxUpperCaseInNames(0xD800), 0xD800u);
    EXPECT_EQ(AfxUpperCaseInNames(U'\U00010428'), U'\U00010428');
}

// Wide names, as the finder matches them, long and short alike.
TEST(AfxMatchWildcard, FoldsLettersOfWideNamesByTheSystemsRule) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool want;
    };
    const Case kCases[] = {
        {L"R\u00c9SUM\u00c9.PDB", L"r\u00e9sum\u00e9.pdb", true},
        {L"\u00e9t\u00e9.dat", L"\u00c9T\u00c9.dat", true},
        {L"NA\u00cfVE.*", L"na\u00efve.dat", true},
        {L"*\u00c9.PDB", L"r\u00e9sum\u00e9.pdb", true},
        {L"*\u00c9.PDB", L"resume.pdb", false},
        {L"\u0112*", L"\u0113data", true},
        {L"\u0112*", L"edata", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(AfxMatchWildcard(c.pattern, c.name), c.want) << "case " << (&c - kCases);
}

} // namespace
