#include "platform/win32/Utf8Text.h"

#include <windows.h>

#include <climits>

bool AfxToUtf8(std::wstring_view text, std::string& rOut) {
    rOut.clear();
    if (text.empty())
        return true;
    if (text.size() > INT_MAX / 4)
        return false;
    const int nText = static_cast<int>(text.size());
    const int nOut = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), nText,
                                           nullptr, 0, nullptr, nullptr);
    if (nOut <= 0)
        return false;
    rOut.resize(static_cast<std::size_t>(nOut));
    return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), nText, rOut.data(),
                                 nOut, nullptr, nullptr) == nOut;
}

bool AfxFromUtf8(std::string_view text, std::wstring& rOut) {
    rOut.clear();
    if (text.empty())
        return true;
    if (text.size() > INT_MAX)
        return false;
    const int nText = static_cast<int>(text.size());
    const int nOut =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), nText, nullptr, 0);
    if (nOut <= 0)
        return false;
    rOut.resize(static_cast<std::size_t>(nOut));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), nText, rOut.data(),
                                 nOut) == nOut;
}
