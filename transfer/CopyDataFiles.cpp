#include "transfer/CopyDataFiles.h"

#include "log/InstallLog.h"
#include "platform/FileFind.h"
#include "platform/WinBase.h"
#include "transfer/CountFileMatches.h"
#include "transfer/HandleEachFile.h"
#include "transfer/ProgressWrites.h"

int CopyDataFiles(CString strPattern, CString strDestination, BOOL bProgress) {
    CFileFind finder;
    if (bProgress)
        BeginProgressStep(CountFileMatches(finder, strPattern), "To " + strDestination);

    LogLine("DataSource: %s\n", static_cast<LPCTSTR>(strPattern));
    LogLine("DataDestination: %s\n", static_cast<LPCTSTR>(strDestination));

    return HandleEachFile(finder, strPattern, bProgress, "DataFile",
                          [&strDestination](const CString& strSource, const CString& strName) {
                              return CopyFileA(strSource, strDestination + strName, FALSE) != 0;
                          });
}
