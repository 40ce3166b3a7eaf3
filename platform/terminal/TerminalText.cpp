#include "platform/terminal/TerminalText.h"

#include "platform/ControlBytes.h"
#include "platform/MbString.h"
#include "platform/PlainLines.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cwchar>
#include <locale.h>
#include <numeric>
#include <utility>
#include <wchar.h>

namespace terminal {

namespace {

constexpr std::string_view kSeparator = "  ";
constexpr std::string_view kEllipsis = "...";
// A text is cut below its full width only as far as this while the bar can still give
// room.
constexpr std::size_t kFewestTextColumns = 12;
// The bar's inner widths, widest first; 0 leaves the percentage alone.
constexpr std::size_t kBarWidths[] = {20, 10, 0};

// The C library's UTF-8 rules, whatever locale the process runs in; (locale_t)0, so the
// process's own, where the system has none.
locale_t Utf8Locale() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return utf8;
}

// Calls visit(offset, columns) for each character of the text, in order, until it answers
// false. The columns are wcwidth's (two for a wide character, none for a combining mark); a
// byte that begins no character, or a character that has no width, takes one, as the mark a
// terminal shows for it.
template <typename Visit> void ForEachCharacter(std::string_view text, Visit visit) {
    const locale_t utf8 = Utf8Locale();
    const locale_t previous = utf8 != locale_t{} ? ::uselocale(utf8) : locale_t{};
    std::mbstate_t state{};
    for (std::size_t i = 0; i < text.size();) {
        wchar_t wc = 0;
        std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        int nColumns = 1;
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            n = 1;
            state = {};
        } else {
            n = n == 0 ? 1 : n;
            const int nWide = ::wcwidth(wc);
            nColumns = nWide < 0 ? 1 : nWide;
        }
        if (!visit(i, static_cast<std::size_t>(nColumns)))
            break;
        i += n;
    }
    if (previous != locale_t{})
        ::uselocale(previous);
}

// The byte offset after the characters that fill at most nColumns from the text's start.
std::size_t PrefixBytes(std::string_view text, std::size_t nColumns) {
    std::size_t nEnd = text.size();
    std::size_t nUsed = 0;
    ForEachCharacter(text, [&](std::size_t offset, std::size_t width) {
        if (nUsed + width > nColumns) {
            nEnd = offset;
            return false;
        }
        nUsed += width;
        return true;
    });
    return nEnd;
}

// The byte offset where the characters that fill at most nColumns at the text's end begin.
std::size_t SuffixStart(std::string_view text, std::size_t nColumns) {
    std::vector<std::pair<std::size_t, std::size_t>> characters;
    ForEachCharacter(text, [&](std::size_t offset, std::size_t width) {
        characters.emplace_back(offset, width);
        return true;
    });
    std::size_t nStart = text.size();
    std::size_t nUsed = 0;
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        if (nUsed + it->second > nColumns)
            break;
        nUsed += it->second;
        nStart = it->first;
    }
    return nStart;
}

std::string PercentText(unsigned nPercent) {
    std::string text = std::to_string(nPercent) + "%";
    return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
}

std::string BarText(unsigned nPercent, std::size_t nInner) {
    if (nInner == 0)
        return PercentText(nPercent);
    const std::size_t nFilled = nInner * std::min(nPercent, 100u) / 100;
    return "[" + std::string(nFilled, '#') + std::string(nInner - nFilled, '-') + "] " +
           PercentText(nPercent);
}

// Shares nRoom columns among texts of these widths: none gets more than it needs, and what
// one leaves goes to the others in equal parts.
std::vector<std::size_t> ShareColumns(const std::vector<std::size_t>& widths, std::size_t nRoom) {
    std::vector<std::size_t> order(widths.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&widths](std::size_t a, std::size_t b) { return widths[a] < widths[b]; });
    std::vector<std::size_t> shares(widths.size(), 0);
    std::size_t nLeft = nRoom;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t nFair = nLeft / (order.size() - i);
        shares[order[i]] = std::min(widths[order[i]], nFair);
        nLeft -= shares[order[i]];
    }
    return shares;
}

} // namespace

std::string_view TrimAnswer(std::string_view answer) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = answer.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = answer.find_last_not_of(kBlanks);
    return answer.substr(first, last - first + 1);
}

bool AnswerNames(std::string_view answer, std::string_view label) {
    if (answer.empty() || answer.size() != label.size())
        return false;
    const std::string a(answer);
    const std::string b(label);
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                    reinterpret_cast<const unsigned char*>(b.c_str())) == 0;
}

std::optional<int> RowOfAnswer(std::string_view answer, int nRows) {
    int nNumber = 0;
    const char* const end = answer.data() + answer.size();
    const auto [ptr, ec] = std::from_chars(answer.data(), end, nNumber);
    if (ec != std::errc() || ptr != end || nNumber < 1 || nNumber > nRows)
        return std::nullopt;
    return nNumber - 1;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t nColumns = 0;
    ForEachCharacter(text, [&nColumns](std::size_t, std::size_t width) {
        nColumns += width;
        return true;
    });
    return nColumns;
}

std::string ShownLines(std::string_view text) {
    return AfxMarkControlBytes(AfxPlainLines(text), "\n\t");
}

std::string ShortenMiddle(std::string_view text, std::size_t nWidth) {
    if (DisplayWidth(text) <= nWidth)
        return std::string(text);
    if (nWidth <= kEllipsis.size() + 1)
        return std::string(text.substr(0, PrefixBytes(text, nWidth)));
    const std::size_t nKept = nWidth - kEllipsis.size();
    const std::size_t nHead = nKept / 3;
    const std::size_t nTail = nKept - nHead;
    std::string out(text.substr(0, PrefixBytes(text, nHead)));
    out += kEllipsis;
    out += text.substr(SuffixStart(text, nTail));
    return out;
}

unsigned ProgressPercent(unsigned nLower, unsigned nUpper, WPARAM nPos) {
    if (nUpper <= nLower)
        return 0;
    const auto nSigned = static_cast<std::int64_t>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(nPos & 0xFFFFFFFFu)));
    const std::int64_t nKept =
        std::clamp<std::int64_t>(nSigned, static_cast<std::int64_t>(nLower), nUpper);
    return static_cast<unsigned>((nKept - nLower) * 100 / (nUpper - nLower));
}

std::string FitStatusLine(const std::vector<StatusPart>& parts, std::size_t nWidth) {
    std::vector<std::string> texts;
    std::vector<std::size_t> widths;
    std::size_t nBars = 0;
    for (const StatusPart& part : parts) {
        if (part.bBar) {
            ++nBars;
        } else if (!part.text.empty()) {
            texts.push_back(AfxMarkControlBytes(part.text));
            widths.push_back(DisplayWidth(texts.back()));
        }
    }
    const std::size_t nPieces = texts.size() + nBars;
    const std::size_t nSeparators = nPieces > 0 ? (nPieces - 1) * kSeparator.size() : 0;
    std::size_t nFewest = 0;
    for (const std::size_t width : widths)
        nFewest += std::min(width, kFewestTextColumns);

    // The widest bar that leaves each text its fewest columns; else the percentage alone.
    std::size_t nBarInner = 0;
    for (const std::size_t nInner : kBarWidths) {
        nBarInner = nInner;
        const std::size_t nFixed = nBars * BarText(100, nInner).size() + nSeparators;
        if (nBars == 0 || nFixed + nFewest <= nWidth)
            break;
    }
    const std::size_t nFixed = nBars * BarText(100, nBarInner).size() + nSeparators;
    const std::size_t nRoom = nWidth > nFixed ? nWidth - nFixed : 0;
    const std::vector<std::size_t> shares = ShareColumns(widths, nRoom);

    std::string line;
    std::size_t nText = 0;
    for (const StatusPart& part : parts) {
        std::string piece;
        if (part.bBar) {
            piece = BarText(part.nPercent, nBarInner);
        } else if (!part.text.empty()) {
            piece = ShortenMiddle(texts[nText], shares[nText]);
            ++nText;
        }
        if (piece.empty())
            continue;
        if (!line.empty())
            line += kSeparator;
        line += piece;
    }
    // A terminal too narrow even for that gets the line's start.
    return line.substr(0, PrefixBytes(line, nWidth));
}

} // namespace terminal
