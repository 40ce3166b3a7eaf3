#include "platform/PreparedCopy.h"
#include "platform/WinBase.h"

#include <new>

// A copy made and placed in one go, on the calling thread.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
        return FALSE;
    try {
        return PlaceCopy(PrepareCopy(lpExistingFileName, lpNewFileName, bFailIfExists, nullptr));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}
