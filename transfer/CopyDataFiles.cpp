#include "transfer/CopyDataFiles.h"

#include "app/InstallLog.h"
#include "platform/FileFind.h"
#include "platform/WinBase.h"
#include "transfer/CountFileMatches.h"
#include "transfer/ProgressWrites.h"

int CopyDataFiles(CString strPattern, CString strDestination, BOOL bProgress) {
    CFileFind finder;
    if (bProgress)
        BeginProgressStep(CountFileMatches(finder, strPattern), "To " + strDestination);

    LogLine("DataSource: %s\n", static_cast<LPCTSTR>(strPattern));
    LogLine("DataDestination: %s\n", static_cast<LPCTSTR>(strDestination));

    int nCopied = 0;
    BOOL bWorking = finder.FindFile(strPattern);
    while (bWorking) {
        bWorking = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        const CString strSource = finder.GetFilePath();
        if (bProgress)
            ShowProgressFile(nCopied, strSource);
        const CString strName = finder.GetFileName();
        if (!CopyFileA(strSource, strDestination + strName, FALSE))
            continue;
        ++nCopied;
        LogLine("DataFile: %s\n", static_cast<LPCTSTR>(strName));
    }
    return nCopied;
}
