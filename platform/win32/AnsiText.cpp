#include "platform/win32/AnsiText.h"

#include <climits>

std::wstring AfxWiden(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int nText = static_cast<int>(text.size());
    const int nWide = ::MultiByteToWideChar(CP_ACP, 0, text.data(), nText, nullptr, 0);
    if (nWide <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(nWide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), nText, wide.data(), nWide);
    return wide;
}

// WC_NO_BEST_FIT_CHARS keeps "ē" from becoming "e"; the round trip catches what the flag
// cannot (UTF-8 as the code page, which takes no such flag, and lone surrogates).
bool AfxNarrow(std::wstring_view text, std::string& rOut) {
    rOut.clear();
    if (text.empty())
        return true;
    if (text.size() > INT_MAX / 4)
        return false;
    const bool bUtf8 = ::GetACP() == CP_UTF8;
    const DWORD dwFlags = bUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL bUsedDefault = FALSE;
    BOOL* pUsedDefault = bUtf8 ? nullptr : &bUsedDefault;
    const int nText = static_cast<int>(text.size());
    const int nOut = ::WideCharToMultiByte(CP_ACP, dwFlags, text.data(), nText, nullptr, 0,
                                           bUtf8 ? nullptr : "?", pUsedDefault);
    if (nOut <= 0)
        return false;
    rOut.resize(static_cast<std::size_t>(nOut));
    ::WideCharToMultiByte(CP_ACP, dwFlags, text.data(), nText, rOut.data(), nOut,
                          bUtf8 ? nullptr : "?", pUsedDefault);
    return !bUsedDefault && AfxWiden(rOut) == text;
}

std::wstring AfxExtendedPath(std::string_view path) {
    const std::wstring wide = AfxWiden(path);
    if (wide.empty())
        return {};
    if (wide.starts_with(L"\\\\?\\"))
        return wide;
    const DWORD nNeeded = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (nNeeded == 0)
        return {};
    std::wstring full(nNeeded, L'\0');
    const DWORD nLength = ::GetFullPathNameW(wide.c_str(), nNeeded, full.data(), nullptr);
    if (nLength == 0 || nLength >= nNeeded)
        return {};
    full.resize(nLength);
    if (full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
