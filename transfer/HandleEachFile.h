// The loop both file steps make over the matches of their pattern.
#pragma once

#include "log/InstallLog.h"
#include "platform/FileFind.h"
#include "platform/String.h"
#include "transfer/ProgressWrites.h"

// Hands each match that is not a directory, in the folder's order, to handle(path, name),
// which is true when the file was handled; with bProgress the progress window shows the
// file first. Each handled file is counted and logged as "KEY: NAME"; the count.
template <typename Handle>
int HandleEachFile(CFileFind& finder, const CString& strPattern, BOOL bProgress, LPCTSTR pszLogKey,
                   Handle handle) {
    int nHandled = 0;
    BOOL bWorking = finder.FindFile(strPattern);
    while (bWorking) {
        bWorking = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        const CString strFilePath = finder.GetFilePath();
        if (bProgress)
            ShowProgressFile(nHandled, strFilePath);
        const CString strName = finder.GetFileName();
        if (!handle(strFilePath, strName))
            continue;
        ++nHandled;
        LogLine("%s: %s\n", pszLogKey, static_cast<LPCTSTR>(strName));
    }
    return nHandled;
}
