#include "standin/ParseUsers.h"

#include "standin/IsSafeDirectory.h"
#include "standin/ParseDecimal.h"
#include "standin/SplitLines.h"

namespace standin {

namespace {

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<User> ParseUser(std::string_view line) {
    // A NUL would cut the name or the directory short wherever it is handed on as C text.
    if (line.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos)
        return std::nullopt;
    const std::size_t secondTab = line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos)
        return std::nullopt;
    const auto id = ParseDecimal<std::uint32_t>(line.substr(0, firstTab));
    const std::string_view directory = line.substr(firstTab + 1, secondTab - firstTab - 1);
    const std::string_view name = line.substr(secondTab + 1);
    if (!id || !IsSafeDirectory(directory) || name.empty())
        return std::nullopt;
    return User{*id, std::string(directory), std::string(name)};
}

} // namespace

std::vector<UserSlot> ParseUsers(std::string_view text) {
    std::vector<UserSlot> slots;
    std::size_t lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        if (IsBlank(line) || line.starts_with('#'))
            continue;
        slots.push_back(UserSlot{lineNumber, ParseUser(line)});
    }
    return slots;
}

} // namespace standin
