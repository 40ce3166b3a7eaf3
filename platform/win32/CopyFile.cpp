/*
 * Makes a complete copy first and then moves it into place; a null from the first step becomes
 * FALSE in the second.
 */
#include "platform/PreparedCopy.h"
#include "platform/WinBase.h"

BOOL AfxCopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr || *lpNewFileName == '\0')
        return FALSE;
    return PlaceCopy(PrepareCopy(lpExistingFileName, lpNewFileName, bFailIfExists));
}
