// The users file as the libraries answer from it: its slots, and the users found by ID
// and by name without a walk through every line.
#pragma once

#include "standin/ParseUsers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace standin {

class UserTable {
public:
    // The table of the users file's text (see ParseUsers).
    static UserTable FromText(std::string_view text);

    // The names are found through views of the slots' own strings, which a move keeps
    // where they are and a copy would not.
    UserTable(UserTable&&) = default;
    UserTable& operator=(UserTable&&) = default;
    UserTable(const UserTable&) = delete;
    UserTable& operator=(const UserTable&) = delete;

    const std::vector<UserSlot>& Slots() const { return m_slots; }
    // The first well-formed user with this ID, or with exactly this name; null when none.
    const User* FindById(std::uint32_t id) const;
    const User* FindByName(std::string_view name) const;
    // Whether more than one well-formed line holds this ID.
    bool IsShared(std::uint32_t id) const;

private:
    explicit UserTable(std::vector<UserSlot> slots);

    struct IdUse {
        std::size_t first = 0; // the index of the first slot with the ID
        bool bShared = false;
    };

    std::vector<UserSlot> m_slots;
    std::unordered_map<std::uint32_t, IdUse> m_byId;
    std::unordered_map<std::string_view, std::size_t> m_byName; // the index of the first slot
};

} // namespace standin
