/*
 * Walks the matches once, calling FindNextFile before IsDirectory because that call makes a match
 * current.
 */
#include "transfer/CountFileMatches.h"

int CountFileMatches(CFileFind& finder, const CString& strPattern) {
    int nMatches = 0;
    BOOL bWorking = finder.FindFile(strPattern);
    while (bWorking) {
        bWorking = finder.FindNextFile();
        if (!finder.IsDirectory())
            ++nMatches;
    }
    return nMatches;
}
