#include "platform/Wildcard.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The system's own upper case, the invariant one, which names compared without regard to case
// are compared by: each unit of the 16-bit range mapped once, on the first call. A unit whose upper
// case would take more than one unit stays itself, as one character never stands for two.
class CUpperCaseTable {
public:
    CUpperCaseTable() {
        for (std::size_t i = 0; i < m_upper.size(); ++i)
            m_upper[i] = static_cast<wchar_t>(i);
        MapRange(1, 0xD800);
        MapRange(0xE000, 0x10000);
    }

    wchar_t operator[](char32_t ch) const { return m_upper[ch]; }

private:
    // In pieces, each in one call where its upper case keeps its length, else unit by unit.
    void MapRange(std::size_t first, std::size_t end) {
        constexpr std::size_t kPiece = 1024;
        for (std::size_t at = first; at < end; at += kPiece) {
            const int nUnits = static_cast<int>(std::min(kPiece, end - at));
            std::array<wchar_t, kPiece> upper{};
            if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &m_upper[at], nUnits,
                                upper.data(), nUnits, nullptr, nullptr, 0) == nUnits) {
                std::copy_n(upper.begin(), nUnits, m_upper.begin() + static_cast<long>(at));
                continue;
            }
            for (std::size_t i = at; i < at + static_cast<std::size_t>(nUnits); ++i) {
                wchar_t one[2];
                if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &m_upper[i], 1, one, 2,
                                    nullptr, nullptr, 0) == 1)
                    m_upper[i] = one[0];
            }
        }
    }

    std::array<wchar_t, 0x10000> m_upper;
};

} // namespace

char32_t AfxUpperCaseInNames(char32_t ch) {
    if (ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return ch;
    static const CUpperCaseTable s_table;
    return static_cast<char32_t>(static_cast<std::uint16_t>(s_table[ch]));
}
