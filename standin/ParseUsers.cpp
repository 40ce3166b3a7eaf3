/*
 * Turns the text of the users file into slots, one for each line that is neither blank nor a
 * comment. ParseUsers reads the ID first and passes it to ParseUser, which either accepts the
 * whole line or gives no user. The slots own copies of their strings, so they may outlive the
 * text.
 */
#include "standin/ParseUsers.h"

#include "standin/IsSafeDirectory.h"
#include "standin/ParseDecimal.h"
#include "standin/SplitLines.h"

namespace standin {

namespace {

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<std::uint32_t> ParseId(std::string_view line) {
    return ParseDecimal<std::uint32_t>(line.substr(0, line.find('\t')));
}

std::optional<User> ParseUser(std::string_view line, std::optional<std::uint32_t> id) {
    // A NUL would cut the name or the directory short wherever it is handed on as C text.
    if (!id || line.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos)
        return std::nullopt;
    const std::size_t secondTab = line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos)
        return std::nullopt;
    // For "7<TAB>Ann<TAB>Ann Lee" the tabs are at 1 and 5, so the directory has 5 - 1 - 1 = 3
    // characters and the name starts at 6.
    const std::string_view directory = line.substr(firstTab + 1, secondTab - firstTab - 1);
    const std::string_view name = line.substr(secondTab + 1);
    if (!IsSafeDirectory(directory) || name.empty())
        return std::nullopt;
    return User{*id, std::string(directory), std::string(name)};
}

} // namespace

std::vector<UserSlot> ParseUsers(std::string_view text) {
    std::vector<UserSlot> slots;
    std::size_t lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        // Counted before the skipping, so that the number matches the line an editor shows.
        ++lineNumber;
        if (IsBlank(line) || line.starts_with('#'))
            continue;
        const std::optional<std::uint32_t> id = ParseId(line);
        // The ID is kept beside the user so that a malformed line still occupies it.
        slots.push_back(UserSlot{lineNumber, ParseUser(line, id), id});
    }
    return slots;
}

} // namespace standin
