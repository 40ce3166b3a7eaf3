#include "platform/PreparedCopy.h"
#include "platform/WinBase.h"

#include <new>

// A copy made and placed in one go, on the calling thread.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
        return FALSE;
    try {
        SMadeCopy made = PrepareCopy(lpExistingFileName, lpNewFileName, bFailIfExists);
        return made.pCopy != nullptr && PlaceCopy(made.pCopy) == CopyFailure::None ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}
