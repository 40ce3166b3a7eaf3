/*
 * Wraps the text held in m_str with the operations of the framework's string class. Assigning or
 * appending a null pointer counts as empty text. Code that writes into the text directly calls
 * GetBuffer first and ReleaseBuffer afterwards, which cuts the length back to what was written.
 */
#include "platform/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

CString& CString::operator=(LPCTSTR psz) {
    m_str.assign(psz != nullptr ? psz : "");
    return *this;
}

CString CString::Right(int nCount) const {
    if (nCount <= 0)
        return CString();
    const auto n = static_cast<std::size_t>(nCount);
    if (n >= m_str.size())
        return *this;
    // Right(2) of "abcdef" starts at 6 - 2 = 4 and gives "ef".
    return CString(std::string_view(m_str).substr(m_str.size() - n));
}

void CString::Format(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCTSTR pszFormat, va_list args) {
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, pszFormat, args);
    if (needed < 0) {
        m_str.clear();
    } else if (static_cast<std::size_t>(needed) < sizeof small) {
        m_str.assign(small, static_cast<std::size_t>(needed));
    } else {
        // A result of 256 bytes or more does not fit beside its terminator, so it is formatted
        // again at its exact size; the extra 1 is the string's own terminator.
        m_str.resize(static_cast<std::size_t>(needed));
        std::vsnprintf(m_str.data(), m_str.size() + 1, pszFormat, again);
    }
    va_end(again);
}

LPTSTR CString::GetBuffer(int nMinBufLength) {
    // Only ever grows, padding with NULs that ReleaseBuffer(-1) later finds as the end.
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<std::size_t>(nMinBufLength), '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    // A negative length means up to the first NUL, searched no further than the text's size.
    const std::size_t length = nNewLength < 0 ? ::strnlen(m_str.data(), m_str.size())
                                              : static_cast<std::size_t>(nNewLength);
    m_str.resize(length < m_str.size() ? length : m_str.size());
}

int CString::Replace(char chOld, char chNew) {
    int nCount = 0;
    for (char& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++nCount;
        }
    }
    return nCount;
}

CString& CString::operator+=(const CString& rhs) {
    m_str += rhs.m_str;
    return *this;
}

CString& CString::operator+=(LPCTSTR psz) {
    if (psz != nullptr)
        m_str += psz;
    return *this;
}

CString& CString::operator+=(char ch) {
    m_str += ch;
    return *this;
}

CString operator+(const CString& lhs, const CString& rhs) {
    CString result(lhs);
    result += rhs;
    return result;
}

CString operator+(const CString& lhs, LPCTSTR rhs) {
    CString result(lhs);
    result += rhs;
    return result;
}

CString operator+(LPCTSTR lhs, const CString& rhs) {
    CString result(lhs);
    result += rhs;
    return result;
}
