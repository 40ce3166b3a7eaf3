#include "app/InstallCommandLineInfo.h"

#include "platform/MbString.h"

#include <algorithm>

namespace {

// A keyword waiting for its value stays pending until the next argument reaches its test.
// The flags outlive the record: the command line is parsed once per process.
BOOL s_bHotSyncDirPending = FALSE;
BOOL s_bUserNamePending = FALSE;
BOOL s_bDataPathPending = FALSE;
BOOL s_bApplicationPathPending = FALSE;
BOOL s_bLicensePathPending = FALSE;
BOOL s_bReadmePathPending = FALSE;

constexpr char kHotSyncDir[] = "hotsyncdir";
constexpr char kUserName[] = "username";
constexpr char kDataPath[] = "datapath";
constexpr char kApplicationPath[] = "applicationpath";
constexpr char kLicensePath[] = "licensepath";
constexpr char kReadmePath[] = "readmepath";
constexpr char kProgress[] = "progress";
constexpr char kRestartHotSync[] = "restarthotsync";

constexpr const char* kKeywords[] = {kHotSyncDir,  kUserName,   kDataPath, kApplicationPath,
                                     kLicensePath, kReadmePath, kProgress, kRestartHotSync};

// -help, --help, -h and /? as they reach the parser, without their first character.
constexpr const char* kUsageWords[] = {"help", "-help", "h", "?"};
constexpr char kQuestionMark[] = "?";

bool Is(const char* pszParam, const char* pszKeyword) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(pszParam),
                    reinterpret_cast<const unsigned char*>(pszKeyword)) == 0;
}

bool IsFlag(const char* pszParam, BOOL bFlag, const char* pszKeyword) {
    return bFlag && Is(pszParam, pszKeyword);
}

template <std::size_t N> bool IsOneOf(const char* pszParam, const char* const (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words),
                       [pszParam](const char* pszWord) { return Is(pszParam, pszWord); });
}

// Stores the value of a pending keyword, or starts waiting for one. The order of the
// calls decides which waiting keyword a value goes to.
bool TakeValue(BOOL& bPending, CString& strMember, const char* pszParam, BOOL bFlag,
               const char* pszKeyword) {
    if (bPending) {
        strMember = pszParam;
        bPending = FALSE;
        return true;
    }
    if (IsFlag(pszParam, bFlag, pszKeyword)) {
        bPending = TRUE;
        return true;
    }
    return false;
}

} // namespace

CInstallCommandLineInfo::CInstallCommandLineInfo()
    : m_bProgress(FALSE), m_bRestartHotSync(FALSE), m_bShowUsage(FALSE) {}

CInstallCommandLineInfo::~CInstallCommandLineInfo() = default;

void CInstallCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    const bool bTaken =
        TakeValue(s_bHotSyncDirPending, m_strHotSyncDir, pszParam, bFlag, kHotSyncDir) ||
        TakeValue(s_bUserNamePending, m_strUserName, pszParam, bFlag, kUserName) ||
        TakeValue(s_bDataPathPending, m_strDataPath, pszParam, bFlag, kDataPath) ||
        TakeValue(s_bApplicationPathPending, m_strApplicationPath, pszParam, bFlag,
                  kApplicationPath) ||
        TakeValue(s_bLicensePathPending, m_strLicensePath, pszParam, bFlag, kLicensePath) ||
        TakeValue(s_bReadmePathPending, m_strReadmePath, pszParam, bFlag, kReadmePath);
    if (!bTaken) {
        if (IsFlag(pszParam, bFlag, kProgress))
            m_bProgress = TRUE;
        else if (IsFlag(pszParam, bFlag, kRestartHotSync))
            m_bRestartHotSync = TRUE;
        else if (bFlag && IsOneOf(pszParam, kUsageWords))
            m_bShowUsage = TRUE;
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

// "/?" asks for the usage on every platform.
BOOL CInstallCommandLineInfo::IsOptionKeyword(const char* pszParam) const {
    return IsOneOf(pszParam, kKeywords) || Is(pszParam, kQuestionMark) ? TRUE : FALSE;
}

// In the order ParseParam offers an argument to the waiting keywords.
int CInstallCommandLineInfo::NextValueKind() const {
    if (s_bHotSyncDirPending)
        return valueName;
    if (s_bUserNamePending)
        return valueText;
    return s_bDataPathPending || s_bApplicationPathPending || s_bLicensePathPending ||
                   s_bReadmePathPending
               ? valuePath
               : valueText;
}
