// Reads the store's faults file: lines "LIBRARY ORDINAL ANSWER [FILENAME]" that make one
// operation answer a fixed value instead of doing its work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct Fault {
    std::string library; // "UserData.dll", "INSTAIDE.dll" or "HSAPI.dll"
    int ordinal = 0;
    int answer = 0;
    std::optional<std::string> fileName; // the base name of the file it is limited to
};

// The faults in the order of their lines. Fields are separated by blanks or tabs; blank
// lines, lines starting with "#" and lines that do not have the form (an unknown library,
// a field that is not a decimal 32-bit number, too few or too many fields) are left out.
// A byte-order mark before the first line is no part of it. Never fails, whatever the bytes.
std::vector<Fault> ParseFaults(std::string_view text);

} // namespace standin
