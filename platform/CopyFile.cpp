#include "platform/PreparedCopy.h"
#include "platform/WinBase.h"

#include <new>

CopyFailure CopyHere(const CString& strSource, const CString& strTarget,
                     BOOL bFailIfExists) noexcept {
    SMadeCopy made = PrepareCopy(strSource, strTarget, bFailIfExists);
    return made.pCopy != nullptr ? PlaceCopy(made.pCopy) : made.failure;
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
        return FALSE;
    try {
        return CopyHere(lpExistingFileName, lpNewFileName, bFailIfExists) == CopyFailure::None
                   ? TRUE
                   : FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}
