#include "standin/Store.h"

#include "standin/AppendToFile.h"
#include "standin/BaseName.h"
#include "standin/FindRoot.h"
#include "standin/ReadFileText.h"

namespace standin {

namespace {

template <typename Matches>
const User* FindFirst(const std::vector<UserSlot>& slots, Matches matches) {
    for (const UserSlot& slot : slots) {
        if (slot.user && matches(*slot.user))
            return &*slot.user;
    }
    return nullptr;
}

bool FaultApplies(const Fault& fault, std::string_view library, int ordinal,
                  const char* pszFilePath) {
    if (fault.library != library || fault.ordinal != ordinal)
        return false;
    if (!fault.fileName)
        return true;
    return pszFilePath != nullptr && BaseName(pszFilePath) == *fault.fileName;
}

} // namespace

// Nothing is kept between calls: whoever keeps the store may change its files between any
// two of them.
Store Store::Load() {
    Store store;
    store.m_root = FindRoot();
    std::error_code ec;
    store.m_bRootExists = !store.m_root.empty() && std::filesystem::is_directory(store.m_root, ec);
    if (!store.m_bRootExists)
        return store;
    const std::filesystem::path root(store.m_root);
    store.m_users = ParseUsers(ReadFileText(root / "users").value_or(""));
    store.m_faults = ParseFaults(ReadFileText(root / "faults").value_or(""));
    return store;
}

const User* Store::FindUserById(std::uint32_t id) const {
    return FindFirst(m_users, [id](const User& user) { return user.id == id; });
}

const User* Store::FindUserByName(std::string_view name) const {
    return FindFirst(m_users, [name](const User& user) { return user.name == name; });
}

std::filesystem::path Store::InstallFolder(const User& user) const {
    return std::filesystem::path(m_root) / user.directory / "Install";
}

std::optional<int> Store::FaultAnswer(std::string_view library, int ordinal,
                                      const char* pszFilePath) const {
    for (const Fault& fault : m_faults) {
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
    Append("calls", line);
}

} // namespace standin
