// INSTAIDE.dll: the install aide, which puts a user's files into ROOT/DIRECTORY/Install.
#include "hotsync/INSTAIDE.h"

#include "standin/InstallFile.h"
#include "standin/RunCall.h"

using namespace standin;

namespace {

constexpr std::string_view kLibrary = "INSTAIDE.dll";

// The user's Install folder into folder; kAnswerOk, or the answer for a missing name or a
// user the store does not name unambiguously.
int FindInstallFolder(const Store& store, const char* pszUserName, std::filesystem::path& folder) {
    if (pszUserName == nullptr)
        return kAnswerBadArgument;
    const User* user = nullptr;
    if (const int answer = store.FindUserByName(pszUserName, user); answer != kAnswerOk)
        return answer;
    folder = store.InstallFolder(*user);
    return kAnswerOk;
}

} // namespace

// The Install folder's absence is what asks for ordinal 106: the program then calls it and
// tries once more, so a user's first install goes through that round trip.
int HOTSYNC_CALL INSTAIDE_103(const char* pszUserName, const char* pszFilePath) {
    return RunCall({kLibrary, 103, pszFilePath},
                   {Argument::Text(pszUserName), Argument::Text(pszFilePath)},
                   [&](const Store& store) {
                       if (pszFilePath == nullptr)
                           return kAnswerBadArgument;
                       std::filesystem::path folder;
                       if (const int answer = FindInstallFolder(store, pszUserName, folder);
                           answer != kAnswerOk)
                           return answer;
                       std::error_code ec;
                       if (!std::filesystem::is_directory(folder, ec))
                           return INSTAIDE_RETRY_AFTER_106;
                       return InstallFile(folder, pszFilePath);
                   });
}

// Makes the Install folder, and the user's directory when it is missing. The directory was
// checked to stay inside the root when the users file was read.
int HOTSYNC_CALL INSTAIDE_106(const char* pszUserName, const char* pszFilePath) {
    return RunCall(
        {kLibrary, 106, pszFilePath}, {Argument::Text(pszUserName), Argument::Text(pszFilePath)},
        [&](const Store& store) {
            std::filesystem::path folder;
            if (const int answer = FindInstallFolder(store, pszUserName, folder);
                answer != kAnswerOk)
                return answer;
            std::error_code ec;
            std::filesystem::create_directories(folder.parent_path(), ec);
            std::filesystem::create_directory(folder, ec);
            return std::filesystem::is_directory(folder, ec) ? kAnswerOk : kAnswerCannotWrite;
        });
}
