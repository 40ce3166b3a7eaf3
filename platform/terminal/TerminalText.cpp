#include "platform/terminal/TerminalText.h"

#include "platform/MbString.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace terminal {

namespace {

constexpr std::string_view kSeparator = "  ";
constexpr std::string_view kEllipsis = "...";
// A text is cut below its full width only as far as this while the bar can still give
// room.
constexpr std::size_t kFewestTextColumns = 12;
// The bar's inner widths, widest first; 0 leaves the percentage alone.
constexpr std::size_t kBarWidths[] = {20, 10, 0};

bool IsContinuation(unsigned char ch) {
    return (ch & 0xC0) == 0x80;
}

// The byte offset after the first nColumns characters of the text.
std::size_t PrefixBytes(std::string_view text, std::size_t nColumns) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i])))
            continue;
        if (n == nColumns)
            break;
        ++n;
    }
    return i;
}

// The byte offset where the last nColumns characters of the text begin.
std::size_t SuffixStart(std::string_view text, std::size_t nColumns) {
    std::size_t i = text.size();
    for (std::size_t n = 0; i > 0 && n < nColumns;) {
        --i;
        if (!IsContinuation(static_cast<unsigned char>(text[i])))
            ++n;
    }
    return i;
}

std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F)
            ch = '?';
    }
    return out;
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
    if (answer.empty() || answer.size() > 9)
        return std::nullopt;
    int nNumber = 0;
    for (const char ch : answer) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        nNumber = nNumber * 10 + (ch - '0');
    }
    if (nNumber < 1 || nNumber > nRows)
        return std::nullopt;
    return nNumber - 1;
}

std::size_t DisplayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return !IsContinuation(static_cast<unsigned char>(ch));
    }));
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
            texts.push_back(Printable(part.text));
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
