#include "platform/CommandLineInfo.h"

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL /*bLast*/) {
    if (bFlag || m_nShellCommand != FileNew)
        return;
    m_strFileName = pszParam;
    m_nShellCommand = FileOpen;
}

BOOL CCommandLineInfo::IsOptionKeyword(const char* /*pszParam*/) const {
    return FALSE;
}

int CCommandLineInfo::NextValueKind() const {
    return valueText;
}
