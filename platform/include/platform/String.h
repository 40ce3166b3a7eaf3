// CString: the framework's narrow, byte-oriented string. Bytes are kept as they are; no
// encoding is assumed.
#pragma once

#include "platform/Windows.h"

#include <cstdarg>
#include <string>
#include <string_view>

#define AFX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))

class CString {
public:
    CString() = default;
    CString(LPCTSTR psz) : m_str(psz != nullptr ? psz : "") {}
    explicit CString(std::string_view text) : m_str(text) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR psz);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty() ? TRUE : FALSE; }
    void Empty() { m_str.clear(); }
    operator LPCTSTR() const { return m_str.c_str(); }
    std::string_view View() const { return m_str; }

    // The last nCount bytes (the whole string when it is shorter).
    CString Right(int nCount) const;
    // Replaces every byte chOld by chNew; the number replaced.
    int Replace(char chOld, char chNew);

    // Replaces the content with the formatted text; the format is checked by the compiler.
    void Format(LPCTSTR pszFormat, ...) AFX_PRINTF_FORMAT(2, 3);
    void FormatV(LPCTSTR pszFormat, va_list args) AFX_PRINTF_FORMAT(2, 0);

    // A writable buffer of at least nMinBufLength bytes plus a terminating zero, holding
    // the current content. ReleaseBuffer(-1) then ends the string at the first zero, never
    // looking past the buffer; ReleaseBuffer(n) keeps exactly n bytes.
    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);

    CString& operator+=(const CString& rhs);
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(char ch);

    friend CString operator+(const CString& lhs, const CString& rhs);
    friend CString operator+(const CString& lhs, LPCTSTR rhs);
    friend CString operator+(LPCTSTR lhs, const CString& rhs);
    friend bool operator==(const CString& lhs, const CString& rhs) {
        return lhs.m_str == rhs.m_str;
    }
    friend bool operator==(const CString& lhs, LPCTSTR rhs) { return lhs.View() == rhs; }

private:
    std::string m_str;
};
