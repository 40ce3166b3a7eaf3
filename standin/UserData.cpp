// UserData.dll: the users of the store and their directories.
#include "hotsync/UserData.h"

#include "standin/RunCall.h"

#include <climits>
#include <cstring>

using namespace standin;

namespace {

constexpr std::string_view kLibrary = "UserData.dll";
constexpr int kTextWritten = 1;

// The caller's buffer has room for *pnSize characters and a zero, and nothing past that is
// touched. Text that does not fit leaves the empty string, as does missing text (null).
int AnswerText(const std::string* pText, int nMissing, char* pszBuffer, const short* pnSize) {
    if (pszBuffer == nullptr || pnSize == nullptr || *pnSize < 0)
        return kAnswerBadArgument;
    if (pText == nullptr || pText->size() > static_cast<std::size_t>(*pnSize)) {
        pszBuffer[0] = '\0';
        return pText != nullptr ? kAnswerNoRoom : nMissing;
    }
    std::memcpy(pszBuffer, pText->data(), pText->size());
    pszBuffer[pText->size()] = '\0';
    return kTextWritten;
}

} // namespace

int HOTSYNC_CALL UserData_101() {
    return RunCall({kLibrary, 101}, {}, [](const Store& store) {
        return static_cast<int>(std::min<std::size_t>(store.Users().size(), INT_MAX));
    });
}

int HOTSYNC_CALL UserData_102(int nIndex, DWORD* pUserID) {
    return RunCall({kLibrary, 102}, {Argument::Number(nIndex)}, [&](const Store& store) {
        const auto& slots = store.Users();
        if (pUserID == nullptr || nIndex < 0 || static_cast<std::size_t>(nIndex) >= slots.size())
            return 0;
        const std::optional<User>& slotUser = slots[static_cast<std::size_t>(nIndex)].user;
        if (!slotUser)
            return 0;
        // An ID that is on another line too names neither user for ordinal 103, so the
        // user picker is to leave the slot out.
        const User* user = nullptr;
        if (store.FindUserById(slotUser->id, user) != kAnswerOk)
            return 0;
        *pUserID = user->id;
        return 1;
    });
}

int HOTSYNC_CALL UserData_103(DWORD userID, char* pszName, short* pnSize) {
    return RunCall({kLibrary, 103}, {Argument::Number(userID), Argument::NumberAt(pnSize)},
                   [&](const Store& store) {
                       const User* user = nullptr;
                       const int answer = store.FindUserById(userID, user);
                       return AnswerText(user != nullptr ? &user->name : nullptr, answer, pszName,
                                         pnSize);
                   });
}

int HOTSYNC_CALL UserData_104(DWORD userID, char* pszDirectory, short* pnSize) {
    return RunCall({kLibrary, 104}, {Argument::Number(userID), Argument::NumberAt(pnSize)},
                   [&](const Store& store) {
                       const User* user = nullptr;
                       const int answer = store.FindUserById(userID, user);
                       return AnswerText(user != nullptr ? &user->directory : nullptr, answer,
                                         pszDirectory, pnSize);
                   });
}

// The root is answered even when it does not exist yet: it is where the store would be.
int HOTSYNC_CALL UserData_105(char* pszDirectory, short* pnSize) {
    return RunCall({kLibrary, 105}, {Argument::NumberAt(pnSize)}, [&](const Store& store) {
        const std::string& root = store.Root();
        return AnswerText(root.empty() ? nullptr : &root, kAnswerNoRoot, pszDirectory, pnSize);
    });
}

int HOTSYNC_CALL UserData_145(const char* pszUserName, DWORD* pUserID) {
    return RunCall({kLibrary, 145}, {Argument::Text(pszUserName)}, [&](const Store& store) {
        if (pszUserName == nullptr || pUserID == nullptr)
            return kAnswerBadArgument;
        const User* user = nullptr;
        if (const int answer = store.FindUserByName(pszUserName, user); answer != kAnswerOk)
            return answer;
        *pUserID = user->id;
        return kAnswerOk;
    });
}
