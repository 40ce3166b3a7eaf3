/*
 * Indexes the parsed slots once, at construction, for the lookups to use. Only slots that hold a
 * user are entered, so the lookups dereference them unchecked.
 */
#include "standin/UserTable.h"

namespace standin {

UserTable UserTable::FromText(std::string_view text) {
    return UserTable(ParseUsers(text));
}

UserTable::UserTable(std::vector<UserSlot> slots) : m_slots(std::move(slots)) {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const std::optional<User>& user = m_slots[i].user;
        if (!user)
            continue;
        // The first entry stays: with ID 7 in slots 0 and 2, first remains 0 and bShared turns
        // true.
        if (const auto [it, bAdded] = m_byId.try_emplace(user->id, IdUse{i}); !bAdded)
            it->second.bShared = true;
        // The key views the name inside m_slots, which must not change afterwards.
        m_byName.try_emplace(user->name, i);
    }
}

const User* UserTable::FindById(std::uint32_t id) const {
    const auto it = m_byId.find(id);
    return it != m_byId.end() ? &*m_slots[it->second.first].user : nullptr;
}

const User* UserTable::FindByName(std::string_view name) const {
    const auto it = m_byName.find(name);
    return it != m_byName.end() ? &*m_slots[it->second].user : nullptr;
}

bool UserTable::IsShared(std::uint32_t id) const {
    const auto it = m_byId.find(id);
    return it != m_byId.end() && it->second.bShared;
}

} // namespace standin
