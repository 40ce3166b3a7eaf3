/*
 * Queues the files matching a pattern for one user. When progress is shown, a counting pass sets
 * the bar's range first; HandleEachFile then starts the search afresh with the same finder and
 * passes each path to QueueFile, whose answer decides whether the name is counted and logged.
 */
#include "transfer/InstallApplications.h"

#include "hotsync/INSTAIDE.h"
#include "log/InstallLog.h"
#include "platform/FileFind.h"
#include "transfer/CountFileMatches.h"
#include "transfer/HandleEachFile.h"
#include "transfer/ProgressWrites.h"

namespace {

// The install aide's answer for one file: 0 when accepted. After -512 it is given its
// second operation and one more try, never more.
int QueueFile(const CString& strUserName, const CString& strFilePath) {
    int nAnswer = INSTAIDE_103(strUserName, strFilePath);
    if (nAnswer == INSTAIDE_RETRY_AFTER_106) {
        // The answer to this call is dropped: the second INSTAIDE_103 alone decides, so a repeated
        // retry code counts as a refusal.
        INSTAIDE_106(strUserName, strFilePath);
        nAnswer = INSTAIDE_103(strUserName, strFilePath);
    }
    return nAnswer;
}

} // namespace

int InstallApplications(CString strPattern, CString strUserName, BOOL bProgress) {
    CFileFind finder;
    if (bProgress)
        BeginProgressStep(CountFileMatches(finder, strPattern),
                          "Installing user " + strUserName + " applications");

    LogLine("ApplicationSource: %s\n", static_cast<LPCTSTR>(strPattern));

    return HandleEachFile(finder, strPattern, bProgress, "ApplicationFile",
                          [&strUserName](const CString& strFilePath, const CString&) {
                              return QueueFile(strUserName, strFilePath) == 0;
                          });
}
