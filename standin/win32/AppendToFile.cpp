#include "standin/AppendToFile.h"

#include <windows.h>

namespace standin {

// Opened for appending only and written in one call, so the lines of two processes that
// log at once never run into each other.
bool AppendToFile(const std::filesystem::path& path, std::string_view text) {
    HANDLE h =
        ::CreateFileA(path.string().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool bWritten = true;
    while (!text.empty()) {
        DWORD nWritten = 0;
        if (!::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &nWritten, nullptr) ||
            nWritten == 0) {
            bWritten = false;
            break;
        }
        text.remove_prefix(nWritten);
    }
    return ::CloseHandle(h) != 0 && bWritten;
}

} // namespace standin
