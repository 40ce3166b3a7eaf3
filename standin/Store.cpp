/*
 * Takes a snapshot of the store for one call and answers from it. Load finds the root and gets the
 * parsed users and faults from two process-wide caches; the user lookups and FaultAnswer then read
 * that snapshot alone. The hold file and the appended files are outside it and are reached on disk
 * at each use, below the same root. When the root is no directory, the tables are empty, nothing
 * is held and appends fail.
 */
#include "standin/Store.h"

#include "standin/Answer.h"
#include "standin/AppendToFile.h"
#include "standin/BaseName.h"
#include "standin/FileCache.h"
#include "standin/FindRoot.h"
#include "standin/ReadFileText.h"
#include "standin/SplitLines.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace standin {

namespace {

// One for each library that links the store, and for the life of the process.
FileCache<UserTable>& UsersCache() {
    static FileCache<UserTable> cache(&UserTable::FromText);
    return cache;
}

FileCache<std::vector<Fault>>& FaultsCache() {
    static FileCache<std::vector<Fault>> cache(&ParseFaults);
    return cache;
}

// Clears user first, so that each failure leaves it null. A shared ID fails a lookup by name too:
// when the lines of two names both hold ID 7, finding either name answers kAnswerSharedId.
int AnswerFound(const UserTable& users, const User* found, const User*& user) {
    user = nullptr;
    if (found == nullptr)
        return kAnswerUnknownUser;
    if (users.IsShared(found->id))
        return kAnswerSharedId;
    user = found;
    return kAnswerOk;
}

bool FaultApplies(const Fault& fault, std::string_view library, int ordinal,
                  const char* pszFilePath) {
    if (fault.library != library || fault.ordinal != ordinal)
        return false;
    // Without a file name the fault also applies to a call that has no path.
    if (!fault.fileName)
        return true;
    return pszFilePath != nullptr && BaseName(pszFilePath) == *fault.fileName;
}

} // namespace

// Whoever keeps the store may change its files between any two calls, so each call looks
// again at the root and at the files' stamps; only an unchanged file is not read again.
Store Store::Load() {
    Store store;
    store.m_root = FindRoot();
    std::error_code ec;
    // With the error_code, a root that cannot be examined counts as missing instead of throwing.
    store.m_bRootExists = !store.m_root.empty() && std::filesystem::is_directory(store.m_root, ec);
    if (!store.m_bRootExists) {
        // The lookups dereference both tables unchecked, so a missing root needs empty ones rather
        // than null.
        static const auto s_noUsers = std::make_shared<const UserTable>(UserTable::FromText(""));
        static const auto s_noFaults = std::make_shared<const std::vector<Fault>>();
        store.m_users = s_noUsers;
        store.m_faults = s_noFaults;
        return store;
    }
    const std::filesystem::path root(store.m_root);
    store.m_users = UsersCache().Get(root / "users");
    store.m_faults = FaultsCache().Get(root / "faults");
    return store;
}

int Store::FindUserById(std::uint32_t id, const User*& user) const {
    return AnswerFound(*m_users, m_users->FindById(id), user);
}

int Store::FindUserByName(std::string_view name, const User*& user) const {
    return AnswerFound(*m_users, m_users->FindByName(name), user);
}

std::filesystem::path Store::InstallFolder(const User& user) const {
    return std::filesystem::path(m_root) / user.directory / "Install";
}

// Read afresh at every look, so that removing the file or the line lets the call go on.
void Store::WaitWhileHeld(std::string_view library, int ordinal, const char* pszFilePath) const {
    if (!m_bRootExists)
        return;
    // Whole lines are compared: ordinal 103 of UserData.dll with a path ending in "/a.txt" is held
    // by "UserData.dll 103" or "UserData.dll 103 a.txt". Without a path both strings are the same.
    const std::string held = std::string(library) + ' ' + std::to_string(ordinal);
    const std::string heldForFile =
        pszFilePath != nullptr ? held + ' ' + std::string(BaseName(pszFilePath)) : held;
    // A steady clock keeps a change of the system time from altering the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<std::string> text =
            ReadFileText(std::filesystem::path(m_root) / "hold");
        if (!text)
            return;
        const std::vector<std::string_view> lines = SplitLines(*text);
        if (std::find(lines.begin(), lines.end(), held) == lines.end() &&
            std::find(lines.begin(), lines.end(), heldForFile) == lines.end())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<int> Store::FaultAnswer(std::string_view library, int ordinal,
                                      const char* pszFilePath) const {
    // The order decides: a fault without a file name hides a later one for a single file of the
    // same operation.
    for (const Fault& fault : *m_faults) {
        if (FaultApplies(fault, library, ordinal, pszFilePath))
            return fault.answer;
    }
    return std::nullopt;
}

bool Store::Append(std::string_view fileName, std::string_view text) const {
    return m_bRootExists && AppendToFile(std::filesystem::path(m_root) / fileName, text);
}

void Store::LogCall(std::string_view library, int ordinal, int answer,
                    std::span<const Argument> arguments) const {
    std::string line(library);
    line += ' ';
    line += std::to_string(ordinal);
    line += ' ';
    line += std::to_string(answer);
    for (const Argument& argument : arguments) {
        line += '\t';
        argument.AppendTo(line);
    }
    line += '\n';
    // The line goes out whole in one Append, whose result is dropped, so a failed log leaves the
    // call's answer alone.
    Append("calls", line);
}

} // namespace standin
