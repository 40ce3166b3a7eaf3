// The stand-in's store parsers over any bytes: every user and fault they give is well formed,
// and written back in its file's format it reads as the same again; the users table finds
// each user by ID and by name as a walk through the lines would.
#include "standin/IsSafeDirectory.h"
#include "standin/ParseFaults.h"
#include "standin/ParseUsers.h"
#include "standin/UserTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace standin;

namespace {

void CheckUsers(std::string_view text) {
    std::size_t previous = 0;
    for (const UserSlot& slot : ParseUsers(text)) {
        if (slot.lineNumber <= previous)
            std::abort();
        previous = slot.lineNumber;
        if (!slot.user)
            continue;
        const User& user = *slot.user;
        if (user.name.empty() ||
            user.name.find_first_of(std::string_view("\n\0", 2)) != std::string::npos ||
            !IsSafeDirectory(user.directory) ||
            user.directory.find_first_of("\t\n") != std::string::npos)
            std::abort();
        // CR LF, so that a name ending in CR keeps it.
        const auto again =
            ParseUsers(std::to_string(user.id) + '\t' + user.directory + '\t' + user.name + "\r\n");
        if (again.size() != 1 || !again[0].user || again[0].user->id != user.id ||
            again[0].user->directory != user.directory || again[0].user->name != user.name)
            std::abort();
    }
}

// The first user of the lines that matches, as a walk through the lines finds it.
template <typename Matches>
const User* FirstUser(const std::vector<UserSlot>& slots, Matches matches) {
    for (const UserSlot& slot : slots) {
        if (slot.user && matches(*slot.user))
            return &*slot.user;
    }
    return nullptr;
}

void CheckTable(std::string_view text) {
    const UserTable table = UserTable::FromText(text);
    const std::vector<UserSlot>& slots = table.Slots();
    for (const UserSlot& slot : slots) {
        if (slot.user && slot.id != slot.user->id)
            std::abort();
        if (!slot.user)
            continue;
        const std::uint32_t id = slot.user->id;
        std::size_t nHolders = 0;
        for (const UserSlot& other : slots)
            nHolders += other.user && other.user->id == id ? 1 : 0;
        if (table.IsShared(id) != (nHolders > 1) ||
            table.FindById(id) != FirstUser(slots, [id](const User& u) { return u.id == id; }))
            std::abort();
        const std::string& name = slot.user->name;
        if (table.FindByName(name) !=
            FirstUser(slots, [&name](const User& u) { return u.name == name; }))
            std::abort();
    }
}

void CheckFaults(std::string_view text) {
    for (const Fault& fault : ParseFaults(text)) {
        if (fault.library != "UserData.dll" && fault.library != "INSTAIDE.dll" &&
            fault.library != "HSAPI.dll")
            std::abort();
        std::string line = fault.library + ' ' + std::to_string(fault.ordinal) + ' ' +
                           std::to_string(fault.answer);
        if (fault.fileName) {
            if (fault.fileName->empty() ||
                fault.fileName->find_first_of(" \t\n") != std::string::npos)
                std::abort();
            line += ' ' + *fault.fileName;
        }
        const auto again = ParseFaults(line + "\r\n");
        if (again.size() != 1 || again[0].library != fault.library ||
            again[0].ordinal != fault.ordinal || again[0].answer != fault.answer ||
            again[0].fileName != fault.fileName)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckUsers(text);
    CheckTable(text);
    CheckFaults(text);
    return 0;
}
