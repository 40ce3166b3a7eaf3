#include "platform/Wildcard.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Scripts written for the original platform rely on how its file search matches long names,
// which is not "*" and "?" as they stand. The search first rewrites the pattern: each "?"
// becomes a question that yields at a dot, a "*" right before a "." becomes a star that
// stops before the name's last dot, and a "." right before a "*" or "?" becomes an optional
// dot. A "." that ends the pattern is an optional dot here too, since the original finds
// "README" for "README." and only dotless names for "*.". Then, against a name:
// - "*" takes any run of bytes, none included;
// - the star that stops before the last dot takes any run that does not hold the name's
//   last dot (any run at all when the name has no dot);
// - the question that yields at a dot takes one byte other than a dot, and takes nothing at
//   a dot or at the name's end; so "abc?" finds "abc" and "???" does not find "t.a";
// - the optional dot takes a dot, or nothing at the name's end;
// - every other byte takes itself, a letter in either case.
// So "*.*" finds every name (with or without a dot), "README.*" also "README", and "*."
// every name without a dot (and any that ends in a dot, which the original cannot
// hold). The original also tries a name's short 8.3 alias; where a volume has those, the
// finder asks for each of the two names. Wide names are matched by the same rules, a
// UTF-16 unit standing for a byte, and so are names of bytes that are valid UTF-8, a
// character standing for a byte; a letter is compared by its upper case under the
// operating system's rule for names (AfxUpperCaseInNames). Other names of bytes fold ASCII
// letters alone, as no rule says what their other bytes are.
namespace {

enum class Kind { Byte, Star, StarBeforeLastDot, Question, OptionalDot };

template <typename Char> Kind KindAt(std::basic_string_view<Char> pattern, std::size_t i) {
    const bool bLast = i + 1 == pattern.size();
    switch (pattern[i]) {
    case '*':
        return !bLast && pattern[i + 1] == '.' ? Kind::StarBeforeLastDot : Kind::Star;
    case '?':
        return Kind::Question;
    case '.':
        return bLast || pattern[i + 1] == '*' || pattern[i + 1] == '?' ? Kind::OptionalDot
                                                                       : Kind::Byte;
    default:
        return Kind::Byte;
    }
}

char32_t AsciiUpper(char32_t ch) {
    return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch;
}

// ASCII letters are most of what scripts name, and they fold without a look-up.
char32_t UpperInNames(char32_t ch) {
    return ch < 0x80 ? AsciiUpper(ch) : AfxUpperCaseInNames(ch);
}

// A byte of a name that is no UTF-8: its ASCII letter folds, nothing else does.
char32_t ByteUpper(char byte) {
    return AsciiUpper(static_cast<unsigned char>(byte));
}

// A unit of a wide name; a value that is no character comes back as itself.
char32_t WideUpper(wchar_t unit) {
    return UpperInNames(static_cast<char32_t>(unit));
}

// The characters of bytes that are valid UTF-8, at pOut, which has room for one a byte;
// FALSE for bytes that are no UTF-8: an overlong form, a surrogate, a value beyond U+10FFFF,
// a stray or missing continuation byte.
bool DecodeUtf8(std::string_view bytes, char32_t* pOut, std::size_t& rnCount) {
    rnCount = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80) {
            pOut[rnCount++] = lead;
            continue;
        }
        std::size_t nMore = 0;
        char32_t ch = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            nMore = 1;
            ch = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            nMore = 2;
            ch = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            nMore = 3;
            ch = lead & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i < nMore)
            return false;
        for (; nMore > 0; --nMore) {
            const auto next = static_cast<unsigned char>(bytes[i++]);
            if ((next & 0xC0) != 0x80)
                return false;
            ch = (ch << 6) | (next & 0x3Fu);
        }
        if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
            return false;
        pOut[rnCount++] = ch;
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Whether the element may take nothing where the next byte of the name is ch (bEnd: the
// name has ended).
template <typename Char> bool TakesNothing(Kind kind, bool bEnd, Char ch) {
    switch (kind) {
    case Kind::Star:
    case Kind::StarBeforeLastDot:
        return true;
    case Kind::Question:
        return bEnd || ch == '.';
    case Kind::OptionalDot:
        return bEnd;
    case Kind::Byte:
        break;
    }
    return false;
}

// The pattern's elements are the states of an automaton: state i means the first i
// elements have taken the name so far. Every state of the set moves at most one element on
// for each byte, and elements that take nothing are passed in one forward sweep, so the
// work is at most (pattern length + 1) times (name length + 1) steps, linear in the name
// for a given pattern, with no backtracking at all. Folding a character is a look-up of
// constant cost (a binary search of a fixed table at most), and reading UTF-8 is one pass
// over each of the two, so the bound holds with the fold too.
template <typename Char, typename Fold>
bool MatchWildcard(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name,
                   Fold fold) {
    const std::size_t states = pattern.size() + 1;
    std::vector<unsigned char> sets;
    try {
        sets.assign(2 * states, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    unsigned char* now = sets.data();
    unsigned char* next = now + states;
    const std::size_t lastDot = name.rfind('.');
    now[0] = 1;
    for (std::size_t j = 0;; ++j) {
        const bool bEnd = j == name.size();
        const Char ch = bEnd ? Char() : name[j];
        for (std::size_t i = 0; i + 1 < states; ++i) {
            if (now[i] && TakesNothing(KindAt(pattern, i), bEnd, ch))
                now[i + 1] = 1;
        }
        if (bEnd)
            return now[states - 1] != 0;
        bool bAny = false;
        std::fill(next, next + states, 0);
        for (std::size_t i = 0; i + 1 < states; ++i) {
            if (!now[i])
                continue;
            bool bStay = false;
            bool bOn = false;
            switch (KindAt(pattern, i)) {
            case Kind::Star:
                bStay = true;
                break;
            case Kind::StarBeforeLastDot:
                bStay = j != lastDot;
                break;
            case Kind::Question:
                bOn = ch != '.';
                break;
            case Kind::OptionalDot:
                bOn = ch == '.';
                break;
            case Kind::Byte:
                bOn = fold(ch) == fold(pattern[i]);
                break;
            }
            next[i] |= static_cast<unsigned char>(bStay);
            next[i + 1] |= static_cast<unsigned char>(bOn);
            bAny = bAny || bStay || bOn;
        }
        if (!bAny)
            return false;
        std::swap(now, next);
    }
}

} // namespace

bool AfxMatchWildcard(std::string_view pattern, std::string_view name) {
    if (IsAscii(pattern) && IsAscii(name))
        return MatchWildcard(pattern, name, ByteUpper);
    // A folder's names are at most 255 bytes, so the characters of a pattern and a name fit
    // here as a rule; the finder matches every name of the folder, and the heap is spared.
    std::array<char32_t, 512> local;
    std::vector<char32_t> heap;
    char32_t* pChars = local.data();
    if (pattern.size() + name.size() > local.size()) {
        try {
            heap.resize(pattern.size() + name.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        pChars = heap.data();
    }
    std::size_t nPattern = 0;
    std::size_t nName = 0;
    if (!DecodeUtf8(pattern, pChars, nPattern) || !DecodeUtf8(name, pChars + nPattern, nName))
        return MatchWildcard(pattern, name, ByteUpper);
    // Each character folded once, not at each comparison; no upper case is a wildcard or a
    // dot, so the folded pattern and name mean what they meant.
    std::transform(pChars, pChars + nPattern + nName, pChars, UpperInNames);
    return MatchWildcard(std::u32string_view(pChars, nPattern),
                         std::u32string_view(pChars + nPattern, nName),
                         [](char32_t ch) { return ch; });
}

bool AfxMatchWildcard(std::wstring_view pattern, std::wstring_view name) {
    return MatchWildcard(pattern, name, WideUpper);
}
