// The store the stand-in libraries answer from, as it is on disk at the moment of one call:
// the root, its users and its faults. A root that does not exist reads as an empty store.
#pragma once

#include "standin/Argument.h"
#include "standin/ParseFaults.h"
#include "standin/UserTable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class Store {
public:
    // Reads the store under the root the environment names (see FindRoot).
    static Store Load();

    // The root as the environment gives it; empty when it names none.
    const std::string& Root() const { return m_root; }
    const std::vector<UserSlot>& Users() const { return m_users->Slots(); }

    // Finds the well-formed user with this ID, or the first with exactly this name, and
    // answers kAnswerOk; kAnswerUnknownUser when there is none, and kAnswerSharedId when
    // more than one well-formed line holds the user's ID. user is left null on failure.
    int FindUserById(std::uint32_t id, const User*& user) const;
    int FindUserByName(std::string_view name, const User*& user) const;
    // ROOT/DIRECTORY/Install, where the install aide puts the user's files.
    std::filesystem::path InstallFolder(const User& user) const;

    // The answer of the first fault for this operation; a fault with a file name applies
    // only when the call has a file of that base name. Empty when no fault applies.
    std::optional<int> FaultAnswer(std::string_view library, int ordinal,
                                   const char* pszFilePath) const;

    // Waits while ROOT/hold has a line "LIBRARY ORDINAL" naming this operation, or
    // "LIBRARY ORDINAL FILENAME" naming it for a file of that base name, at most a minute: a
    // test looks at the program while one of its calls is held.
    void WaitWhileHeld(std::string_view library, int ordinal, const char* pszFilePath) const;

    // Appends the text to the named file in the root; false when the root does not exist or
    // the file cannot be written.
    bool Append(std::string_view fileName, std::string_view text) const;
    // Appends "LIBRARY ORDINAL ANSWER", a tab and each argument, and "\n" to the calls log;
    // does nothing when the root does not exist.
    void LogCall(std::string_view library, int ordinal, int answer,
                 std::span<const Argument> arguments) const;

private:
    std::string m_root;
    bool m_bRootExists = false;
    // Shared with the files' cache, which keeps them until the files change.
    std::shared_ptr<const UserTable> m_users;
    std::shared_ptr<const std::vector<Fault>> m_faults;
};

} // namespace standin
