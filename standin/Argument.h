// One input of a library call, as the calls log shows it.
#pragma once

#include <string>

namespace standin {

class Argument {
public:
    // Text as given; a null pointer shows as empty text.
    static constexpr Argument Text(const char* psz) noexcept { return Argument(psz, 0, false); }
    static constexpr Argument Number(long long n) noexcept { return Argument(nullptr, n, true); }
    // The number the pointer points at; a null pointer shows as empty text.
    static constexpr Argument NumberAt(const short* pn) noexcept {
        return pn != nullptr ? Number(*pn) : Text(nullptr);
    }

    // Adds the value to the line: the text, or the number in decimal.
    void AppendTo(std::string& line) const;

private:
    constexpr Argument(const char* psz, long long n, bool bNumber) noexcept
        : m_psz(psz), m_n(n), m_bNumber(bNumber) {}

    const char* m_psz;
    long long m_n;
    bool m_bNumber;
};

} // namespace standin
