// The Windows finder: the folder listed by wide names, matched by the project's rules on
// the long name and on the short name the volume gives it, names shown in the code page
// without best fit. Wine's own search matches otherwise, so these cases tell the two apart.
#include "platform/FileFind.h"

#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> NamesFound(const fs::path& pattern) {
    std::vector<std::string> names;
    CFileFind finder;
    BOOL bWorking = finder.FindFile(pattern.string().c_str());
    while (bWorking) {
        bWorking = finder.FindNextFile();
        names.emplace_back(finder.GetFileName().View());
    }
    return names;
}

// Each file holds its own name in UTF-8.
std::string Utf8(const fs::path& name) {
    const std::u8string text = name.u8string();
    return std::string(text.begin(), text.end());
}

class WideFileFind : public testing::Test {
protected:
    WideFileFind() {
        for (const wchar_t* name :
             {L"abc", L"abcd", L"abcde", L"a.dat", L"ab.dat", L"abc.dat", L"t.a", L"ab", L"README",
              L"Readme.TXT", L"c.data", L"\u0113.dat"})
            WriteFile(m_temp.path() / name, Utf8(name));
    }
    TempDir m_temp;
};

// The README's table, where Wine's FindFirstFileA says otherwise; "c.data" is found by
// "*.dat" through its short name, as the system's search finds it.
TEST_F(WideFileFind, MatchesByTheProjectsRulesOnLongAndShortNames) {
    struct Case {
        const char* pattern;
        std::vector<std::string> want;
    };
    const Case kCases[] = {
        {"abc?", {"abc", "abcd"}}, {"??.dat", {"?.dat", "a.dat", "ab.dat"}},
        {"???", {"ab", "abc"}},    {"readme.*", {"README", "Readme.TXT"}},
        {"README.", {"README"}},   {"*.dat", {"?.dat", "a.dat", "ab.dat", "abc.dat", "c.data"}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(NamesFound(m_temp.path() / c.pattern), c.want) << c.pattern;
}

// "ē" is no character of code page 1252: the name shows it as "?", never as "e", and the
// path names the file itself by its short name.
TEST_F(WideFileFind, ANameTheCodePageCannotHoldIsNeverAnotherName) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((m_temp.path() / "?.dat").string().c_str()));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFileName(), "?.dat");
    const std::string path(finder.GetFilePath().View());
    EXPECT_NE(path, (m_temp.path() / "?.dat").string());
    EXPECT_EQ(ReadFile(path), "\xC4\x93.dat") << path;
}

} // namespace
