// The argument walk (CWinApp::ParseCommandLine through AfxSetCommandLine) and
// CInstallCommandLineInfo::ParseParam over any arguments, each run from a fresh parse state,
// against a reading of the command line rules written out apart from the parser. The
// pending keywords are file-scope statics of the parser, so its source is included here to
// reset them; nothing else does that.
#include "app/InstallCommandLineInfo.cpp"

#include "platform/WinApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The keywords that take a value, in the order in which a waiting one takes an argument.
constexpr const char* kValueKeywords[] = {"hotsyncdir",      "username",    "datapath",
                                          "applicationpath", "licensepath", "readmepath"};

struct Record {
    std::string values[6];
    bool bProgress = false;
    bool bRestart = false;
    std::string fileName;

    bool operator==(const Record&) const = default;
};

bool SameIgnoringAsciiCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

bool IsKeyword(const std::string& text) {
    for (const char* keyword : kValueKeywords) {
        if (SameIgnoringAsciiCase(text, keyword))
            return true;
    }
    return SameIgnoringAsciiCase(text, "progress") || SameIgnoringAsciiCase(text, "restarthotsync");
}

Record Expected(const std::vector<std::string>& args) {
    Record record;
    bool bPending[6] = {};
    bool bFileNamed = false;
    for (const std::string& arg : args) {
        // "/?" asks for the usage: an option after "/" like the eight keywords.
        const bool bFlag = arg.starts_with('-') ||
                           (arg.starts_with('/') && (IsKeyword(arg.substr(1)) || arg == "/?"));
        const std::string param = bFlag ? arg.substr(1) : arg;
        bool bTaken = false;
        for (int k = 0; k < 6 && !bTaken; ++k) {
            if (bPending[k]) {
                record.values[k] = param;
                bPending[k] = false;
                bTaken = true;
            } else if (bFlag && SameIgnoringAsciiCase(param, kValueKeywords[k])) {
                bPending[k] = true;
                bTaken = true;
            }
        }
        if (!bTaken && bFlag && SameIgnoringAsciiCase(param, "progress"))
            record.bProgress = true;
        else if (!bTaken && bFlag && SameIgnoringAsciiCase(param, "restarthotsync"))
            record.bRestart = true;
        if (!bFlag && !bFileNamed) {
            record.fileName = param;
            bFileNamed = true;
        }
    }
    return record;
}

Record Parsed(const CInstallCommandLineInfo& info) {
    Record record;
    const CString* fields[] = {&info.m_strHotSyncDir,  &info.m_strUserName,
                               &info.m_strDataPath,    &info.m_strApplicationPath,
                               &info.m_strLicensePath, &info.m_strReadmePath};
    for (int k = 0; k < 6; ++k)
        record.values[k] = std::string(fields[k]->View());
    record.bProgress = info.m_bProgress != FALSE;
    record.bRestart = info.m_bRestartHotSync != FALSE;
    record.fileName = std::string(info.m_strFileName.View());
    return record;
}

} // namespace

// The arguments are the input's NUL-separated pieces, as the kernel hands them over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            arg += static_cast<char>(data[i]);
            continue;
        }
        args.push_back(arg);
        arg.clear();
    }
    if (size > 0)
        args.push_back(arg);

    s_bHotSyncDirPending = s_bUserNamePending = s_bDataPathPending = FALSE;
    s_bApplicationPathPending = s_bLicensePathPending = s_bReadmePathPending = FALSE;
    std::vector<char*> argv{const_cast<char*>("QELPcopy")};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    AfxSetCommandLine(static_cast<int>(argv.size() - 1), argv.data());
    static CWinApp app;
    CInstallCommandLineInfo info;
    app.ParseCommandLine(info);
    if (!(Parsed(info) == Expected(args)))
        std::abort();
    return 0;
}
