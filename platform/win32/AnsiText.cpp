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

namespace {

bool IsHighSurrogate(wchar_t ch) {
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t ch) {
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

// UTF-8 as the code page holds every character but a lone surrogate, which its conversion
// would write as U+FFFD: here it is a "?" as in any other code page.
std::wstring WithoutLoneSurrogates(std::wstring_view text) {
    std::wstring held(text);
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (IsHighSurrogate(held[i]) && i + 1 < held.size() && IsLowSurrogate(held[i + 1]))
            ++i;
        else if (IsHighSurrogate(held[i]) || IsLowSurrogate(held[i]))
            held[i] = L'?';
    }
    return held;
}

} // namespace

// WC_NO_BEST_FIT_CHARS keeps "ē" from becoming "e"; the round trip catches what the flag
// cannot (UTF-8 as the code page, which takes no such flag, and lone surrogates).
bool AfxNarrow(std::wstring_view text, std::string& rOut) {
    rOut.clear();
    if (text.empty())
        return true;
    if (text.size() > INT_MAX / 4)
        return false;
    const bool bUtf8 = ::GetACP() == CP_UTF8;
    const std::wstring replaced = bUtf8 ? WithoutLoneSurrogates(text) : std::wstring();
    const std::wstring_view held = bUtf8 ? std::wstring_view(replaced) : text;
    const DWORD dwFlags = bUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL bUsedDefault = FALSE;
    BOOL* pUsedDefault = bUtf8 ? nullptr : &bUsedDefault;
    const int nText = static_cast<int>(held.size());
    return AfxConvertMeasured(rOut,
                              [&](char* pOut, int nOut) {
                                  return ::WideCharToMultiByte(CP_ACP, dwFlags, held.data(), nText,
                                                               pOut, nOut, bUtf8 ? nullptr : "?",
                                                               pUsedDefault);
                              }) &&
           !bUsedDefault && AfxWiden(rOut) == text;
}

namespace {

bool IsSeparator(wchar_t ch) {
    return ch == L'\\' || ch == L'/';
}

} // namespace

// Only the folder goes through the full-path step, which also strips the trailing dots and
// spaces of the last component: "a.dat." would open "a.dat", and "*." would find every name.
std::wstring AfxFullPath(const std::wstring& path, std::size_t& rNameAt) {
    if (path.starts_with(L"\\\\?\\")) {
        const std::size_t slash = path.find_last_of(L"\\/");
        rNameAt = slash + 1;
        return path;
    }
    std::size_t nameAt = path.size();
    while (nameAt > 0 && !IsSeparator(path[nameAt - 1]))
        --nameAt;
    if (nameAt == 0 && path.size() >= 2 && path[1] == L':')
        nameAt = 2;
    std::wstring folder = path.substr(0, nameAt);
    std::wstring name = path.substr(nameAt);
    if (name == L"." || name == L"..") {
        folder = path + L'\\';
        name.clear();
    }
    if (folder.empty() || folder.back() == L':')
        folder += L".\\";
    const DWORD nNeeded = ::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (nNeeded == 0)
        return {};
    std::wstring full(nNeeded, L'\0');
    const DWORD nLength = ::GetFullPathNameW(folder.c_str(), nNeeded, full.data(), nullptr);
    if (nLength == 0 || nLength >= nNeeded)
        return {};
    full.resize(nLength);
    if (!IsSeparator(full.back()))
        full += L'\\';
    rNameAt = full.size();
    return full + name;
}

std::wstring AfxExtendedPath(std::string_view path) {
    return AfxExtendedForm(AfxWiden(path));
}

std::wstring AfxExtendedForm(const std::wstring& wide) {
    if (wide.empty())
        return {};
    std::size_t nameAt = 0;
    const std::wstring full = AfxFullPath(wide, nameAt);
    if (full.empty() || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
