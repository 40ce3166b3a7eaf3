/*
 * Converts strictly both ways: ill-formed text makes the system call fail instead of putting
 * replacement characters in the result.
 */
#include "platform/win32/Utf8Text.h"

#include "platform/win32/MeasuredConversion.h"

#include <windows.h>

#include <climits>

bool AfxToUtf8(std::wstring_view text, std::string& rOut) {
    rOut.clear();
    // The system call rejects a zero length, so empty text succeeds here.
    if (text.empty())
        return true;
    // A UTF-16 unit needs at most three UTF-8 bytes, so the output's length fits an int too.
    if (text.size() > INT_MAX / 4)
        return false;
    const int nText = static_cast<int>(text.size());
    return AfxConvertMeasured(rOut, [&](char* pOut, int nOut) {
        return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), nText, pOut, nOut,
                                     nullptr, nullptr);
    });
}

bool AfxFromUtf8(std::string_view text, std::wstring& rOut) {
    rOut.clear();
    if (text.empty())
        return true;
    if (text.size() > INT_MAX)
        return false;
    const int nText = static_cast<int>(text.size());
    return AfxConvertMeasured(rOut, [&](wchar_t* pOut, int nOut) {
        return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), nText, pOut, nOut);
    });
}
