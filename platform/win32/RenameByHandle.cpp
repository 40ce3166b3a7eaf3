/*
 * Renames an open entry by building a variable-length request in one buffer and passing it through
 * the handle; failed allocation also sets an error code, because callers choose their next step by
 * GetLastError.
 */
#include "platform/win32/RenameByHandle.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

bool AfxRenameByHandle(HANDLE hEntry, const std::wstring& path, bool bReplace) noexcept {
    try {
        const std::size_t nBytes = path.size() * sizeof(wchar_t);
        // The vector starts zeroed, so the extra wchar_t already ends the name.
        std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nBytes +
                                          sizeof(wchar_t));
        auto* pInfo = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        pInfo->ReplaceIfExists = bReplace ? TRUE : FALSE;
        pInfo->RootDirectory = nullptr;
        // Counted in bytes without the terminator: 10 characters give 20.
        pInfo->FileNameLength = static_cast<DWORD>(nBytes);
        std::memcpy(pInfo->FileName, path.c_str(), nBytes);
        return ::SetFileInformationByHandle(hEntry, FileRenameInfo, pInfo,
                                            static_cast<DWORD>(buffer.size())) != 0;
    } catch (const std::bad_alloc&) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}
