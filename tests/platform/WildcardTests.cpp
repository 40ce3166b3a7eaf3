#include "platform/Wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string_view pattern;
    std::string_view name;
    bool want;
    bool bBytesOnly = false; // widened, the bytes are letters with a case of their own
};

using namespace std::string_view_literals;

const Case kCases[] = {
    {"", "", true},
    {"", "a", false},
    {"abc", "abc", true},
    {"abc", "ab", false}, // the whole name must match
    {"ab", "abc", false},
    // ASCII letters match either case; bytes that are no UTF-8 only themselves.
    {"*.DAT", "x.dat", true},
    {"*.dat", "X.DAT", true},
    {"ReadMe.Txt", "README.TXT", true},
    {"*.zip", "A.ZIP", true}, // the last letters fold too
    {"*.ZIP", "a.zip", true},
    {"`{", "@[", false}, // the bytes beside the letters fold to nothing
    {"\xe4*", "\xc4x", false, true},
    {"\xc3\xa9\xff", "\xc3\x89\xff", false}, // one stray byte makes the name bytes
    {"\xe4?\xff", "\xe4\x80\xff", true},
    {"a?c", "a\0c"sv, true},
    {"[ab]", "a", false}, // no bracket classes and no escapes
    {"[ab]", "[ab]", true},
    {"\\*", "\\anything", true},
    // "*" takes any run, dots included.
    {"*", "", true},
    {"*", ".hidden", true},
    {"*", "..", true},
    {"a*c", "a.b.c", true},
    {"*ab", "abab", true}, // the star must give back what it took
    {"a*a*a", "aa", false},
    {"*x*", "abc", false},
    // "*.*" is every name; a star before a dot stops before the name's last dot.
    {"*.*", "README", true},
    {"*.*", "a.b.c", true},
    {"*.*", ".hidden", true},
    {"*.*", "..", true},
    {"*.txt", "notes.txt", true},
    {"*.txt", "a.b.txt", true},
    {"*.txt", ".txt", true},
    {"*.txt", "txt", false},
    {"*.txt", "notes.txt.bak", false},
    {"*.dat", "x.data", false}, // no short 8.3 names
    {"*.b.txt", "a.b.txt", true},
    {"*a*.?", "a.bca", true}, // only the later "a" leaves no byte after the last dot
    // A dot before wildcards only, or at the end, also matches where a dotless name ends.
    {"README.*", "README", true},
    {"README.*", "readme.txt", true},
    {"README.*", "READMEx", false},
    {"README.", "README", true},
    {"README.", "README.txt", false},
    {"*.", "README", true},
    {"*.", "a.b", false},
    {"*.", "a.", true},
    {"a.*.*", "a", true},
    {"a.*.*", "a.b.c", true},
    {"a.?", "a", true},
    {".*", ".x", true},
    {".*", "x", false},
    {"a.*b", "ab", false}, // the dot may take nothing only at the name's end
    // "?" takes one byte, never a dot, and nothing at a dot or at the name's end.
    {"?", "a", true},
    {"?", "", true},
    {"?", "ab", false},
    {"?", ".", false},
    {"abc?", "abc", true},
    {"abc?", "abcd", true},
    {"abc?", "abcde", false},
    {"??.dat", "a.dat", true},
    {"??.dat", "ab.dat", true},
    {"??.dat", "abc.dat", false},
    {"?.txt", ".txt", true},
    {"???", "ab", true},
    {"???", "t.a", false},
    {"a?c", "a.c", false},
    {"file.??", "file.t", true},
    {"file.??t", "file.t", false}, // nothing taken only at a dot or the end, not before "t"
    {"?*?", "x", true},
};

// Each byte as the wide character of the same value.
std::wstring Widened(std::string_view text) {
    std::wstring wide;
    for (char ch : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    return wide;
}

// The wide matcher, which Windows names go through, follows the same table.
TEST(AfxMatchWildcard, MatchesTheTable) {
    for (const Case& c : kCases) {
        EXPECT_EQ(AfxMatchWildcard(c.pattern, c.name), c.want)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
        if (c.bBytesOnly)
            continue;
        EXPECT_EQ(AfxMatchWildcard(Widened(c.pattern), Widened(c.name)), c.want)
            << "wide: pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

// The pattern as the original's search rewrites it, with '<' for a star before a dot, '>'
// for every question mark and '"' for a dot before a wildcard or at the end; the generated
// patterns hold none of these three.
std::u32string Rewrite(std::u32string_view pattern) {
    std::u32string out(pattern);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char32_t next = i + 1 < pattern.size() ? pattern[i + 1] : U'\0';
        if (pattern[i] == U'*' && next == U'.')
            out[i] = U'<';
        else if (pattern[i] == U'?')
            out[i] = U'>';
        else if (pattern[i] == U'.' && (next == U'\0' || next == U'*' || next == U'?'))
            out[i] = U'"';
    }
    return out;
}

// Plain recursion over the rewritten pattern: slow, but evidently the meaning of each
// wildcard.
bool Reference(std::u32string_view expr, std::u32string_view name, std::size_t at = 0) {
    if (expr.empty())
        return at == name.size();
    const bool bEnd = at == name.size();
    const std::u32string_view rest = expr.substr(1);
    switch (expr[0]) {
    case U'*':
        return Reference(rest, name, at) || (!bEnd && Reference(expr, name, at + 1));
    case U'<': {
        const bool bLastDot = !bEnd && name[at] == U'.' && name.find(U'.', at + 1) == name.npos;
        return Reference(rest, name, at) || (!bEnd && !bLastDot && Reference(expr, name, at + 1));
    }
    case U'>':
        return bEnd || name[at] == U'.' ? Reference(rest, name, at) : Reference(rest, name, at + 1);
    case U'"':
        return bEnd ? Reference(rest, name, at) : name[at] == U'.' && Reference(rest, name, at + 1);
    default:
        return !bEnd && AfxUpperCaseInNames(expr[0]) == AfxUpperCaseInNames(name[at]) &&
               Reference(rest, name, at + 1);
    }
}

// Every word of up to maxLength of these letters.
void AllWords(std::u32string_view letters, std::size_t maxLength, std::u32string& word,
              std::vector<std::u32string>& out) {
    out.push_back(word);
    if (word.size() == maxLength)
        return;
    for (char32_t ch : letters) {
        word.push_back(ch);
        AllWords(letters, maxLength, word, out);
        word.pop_back();
    }
}

// Characters below U+0800, as the words are made of.
std::string Utf8(std::u32string_view word) {
    std::string out;
    for (char32_t ch : word) {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
            continue;
        }
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

std::wstring Wide(std::u32string_view word) {
    return std::wstring(word.begin(), word.end());
}

// "É" and "é" are one character each, two bytes in UTF-8 and one unit wide; they fold as
// the operating system's rule for names says.
TEST(AfxMatchWildcard, AgreesWithPlainRecursionOnEveryShortPattern) {
    std::vector<std::u32string> patterns;
    std::vector<std::u32string> names;
    std::u32string word;
    AllWords(U"a.*?\u00C9", 5, word, patterns);
    AllWords(U"A\u00E9.", 5, word, names);
    for (const std::u32string& pattern : patterns) {
        const std::u32string expr = Rewrite(pattern);
        const std::string narrow = Utf8(pattern);
        const std::wstring wide = Wide(pattern);
        for (const std::u32string& name : names) {
            const bool bWant = Reference(expr, name);
            ASSERT_EQ(AfxMatchWildcard(narrow, Utf8(name)), bWant)
                << "pattern \"" << narrow << "\" name \"" << Utf8(name) << "\"";
            ASSERT_EQ(AfxMatchWildcard(wide, Wide(name)), bWant)
                << "wide: pattern \"" << narrow << "\" name \"" << Utf8(name) << "\"";
        }
    }
}

// Backtracking into every earlier star would take ages here; a match that does not finish
// is caught by the test's time-out.
TEST(AfxMatchWildcard, ManyStarsOnALongNameFinish) {
    const std::string name = std::string(20000, 'a') + ".a";
    EXPECT_FALSE(AfxMatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(AfxMatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*", name));
    EXPECT_TRUE(AfxMatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*.?", name));
}

} // namespace
