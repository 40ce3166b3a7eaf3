#include "platform/Wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string_view pattern;
    std::string_view name;
    bool want;
};

using namespace std::string_view_literals;

const Case kCases[] = {
    {"", "", true},
    {"", "a", false},
    {"abc", "abc", true},
    {"abc", "ab", false}, // the whole name must match
    {"ab", "abc", false},
    {"*", "", true},
    {"*", ".hidden", true}, // no rule for a leading dot
    {"**", "x", true},
    {"?", "", false},
    {"?", "a", true},
    {"?", "ab", false},
    {"?*?", "x", false},
    {"*?", "x", true},
    {"*.txt", "notes.txt", true},
    {"*.txt", ".txt", true},
    {"*.txt", "notes.TXT", false}, // case counts
    {"NOTES.*", "notes.txt", false},
    {"*.*", "README", false}, // "." is literal, so a name without one does not match
    {"a*b*c", "axxbyyc", true},
    {"a*b*c", "axxbyyb", false},
    {"*ab", "aab", true}, // the star must give back what it took
    {"*ab", "abab", true},
    {"a*a*a", "aa", false},
    {"*x*", "abc", false},
    {"[ab]", "a", false}, // no bracket classes
    {"[ab]", "[ab]", true},
    {"\\*", "\\anything", true}, // no escapes
    {"a\\*", "a*", false},
    {"*", "*", true},
    {"a?c", "a\0c"sv, true}, // any byte, NUL and high bytes too
    {"\xe4*\xff", "\xe4\x80\xff", true},
    {"\xe4?", "\xc4x", false},
};

TEST(AfxMatchWildcard, MatchesTheTable) {
    for (const Case& c : kCases)
        EXPECT_EQ(AfxMatchWildcard(c.pattern, c.name), c.want)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// Plain recursion: slow, but evidently the meaning of the wildcards.
bool Reference(std::string_view pattern, std::string_view name) {
    if (pattern.empty())
        return name.empty();
    if (pattern[0] == '*')
        return Reference(pattern.substr(1), name) ||
               (!name.empty() && Reference(pattern, name.substr(1)));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
           Reference(pattern.substr(1), name.substr(1));
}

// Every name of up to five bytes made of these letters.
void AllWords(std::string_view letters, std::size_t maxLength, std::string& word,
              std::vector<std::string>& out) {
    out.push_back(word);
    if (word.size() == maxLength)
        return;
    for (char ch : letters) {
        word.push_back(ch);
        AllWords(letters, maxLength, word, out);
        word.pop_back();
    }
}

TEST(AfxMatchWildcard, AgreesWithPlainRecursionOnEveryShortPattern) {
    std::vector<std::string> patterns;
    std::vector<std::string> names;
    std::string word;
    AllWords("ab*?", 5, word, patterns);
    AllWords("ab", 5, word, names);
    for (const std::string& pattern : patterns)
        for (const std::string& name : names)
            ASSERT_EQ(AfxMatchWildcard(pattern, name), Reference(pattern, name))
                << "pattern \"" << pattern << "\" name \"" << name << "\"";
}

// Backtracking into every earlier star would take ages here; a match that does not finish
// is caught by the test's time-out.
TEST(AfxMatchWildcard, ManyStarsOnALongNameFinish) {
    const std::string name(20000, 'a');
    EXPECT_FALSE(AfxMatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(AfxMatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*", name));
}

} // namespace
