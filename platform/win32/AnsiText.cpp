/*
 * Converts text between the ANSI code page and UTF-16, and makes ANSI paths absolute in
 * extended-length form. AfxWiden serves the other two: AfxNarrow widens its result again to prove
 * nothing was lost, and AfxExtendedPath widens its path first. Failure gives an empty string or
 * false.
 */
#include "platform/win32/AnsiText.h"

#include "platform/win32/MeasuredConversion.h"

#include <climits>

std::wstring AfxWiden(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int nText = static_cast<int>(text.size());
    std::wstring wide;
    if (!AfxConvertMeasured(wide, [&](wchar_t* pOut, int nOut) {
            return ::MultiByteToWideChar(CP_ACP, 0, text.data(), nText, pOut, nOut);
        }))
        return {};
    return wide;
}

// WC_NO_BEST_FIT_CHARS keeps "ē" from becoming "e"; the round trip catches what the flag
// cannot (UTF-8 as the code page, which takes no such flag, and lone surrogates).
bool AfxNarrow(std::wstring_view text, std::string& rOut) {
    rOut.clear();
    if (text.empty())
        return true;
    // UTF-8 takes up to three bytes per UTF-16 unit, so this bound keeps the byte count within an
    // int.
    if (text.size() > INT_MAX / 4)
        return false;
    const bool bUtf8 = ::GetACP() == CP_UTF8;
    const DWORD dwFlags = bUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL bUsedDefault = FALSE;
    BOOL* pUsedDefault = bUtf8 ? nullptr : &bUsedDefault;
    const int nText = static_cast<int>(text.size());
    return AfxConvertMeasured(rOut,
                              [&](char* pOut, int nOut) {
                                  // With CP_UTF8 the call fails unless both default-character
                                  // arguments are null.
                                  return ::WideCharToMultiByte(CP_ACP, dwFlags, text.data(), nText,
                                                               pOut, nOut, bUtf8 ? nullptr : "?",
                                                               pUsedDefault);
                              }) &&
           !bUsedDefault && AfxWiden(rOut) == text;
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
    // The first call counts the terminating null, the second does not: "C:\a" gives 5, then 4. A
    // larger result means the path grew in between.
    if (nLength == 0 || nLength >= nNeeded)
        return {};
    full.resize(nLength);
    if (full.starts_with(L"\\\\.\\"))
        return full;
    // \\srv\share becomes \\?\UNC\srv\share.
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
