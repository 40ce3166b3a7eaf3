/*
 * Turns the text of the faults file into records, dropping what it cannot read without a report.
 * ParseFaults hands each line that is no comment to ParseFault, which splits it and checks the
 * fields from left to right. The fields are views into the caller's text; only an accepted fault
 * copies them into strings of its own.
 */
#include "standin/ParseFaults.h"

#include "standin/ParseDecimal.h"
#include "standin/SplitLines.h"

#include <algorithm>
#include <array>

namespace standin {

namespace {

constexpr std::array<std::string_view, 3> kLibraries = {"UserData.dll", "INSTAIDE.dll",
                                                        "HSAPI.dll"};
constexpr std::size_t kMostFields = 4;

// At most one field more than a fault can have, so a huge line costs no more than a short
// one and still reads as too long.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    constexpr std::string_view kBlanks = " \t";
    std::size_t begin = line.find_first_not_of(kBlanks);
    while (begin != std::string_view::npos && fields.size() <= kMostFields) {
        const std::size_t end = line.find_first_of(kBlanks, begin);
        // For a field at the line's end, end is npos: the length is then larger than what is left,
        // substr stops at the line's end, and the next search from npos finds nothing, which ends
        // the loop.
        fields.push_back(line.substr(begin, end - begin));
        begin = line.find_first_not_of(kBlanks, end);
    }
    return fields;
}

std::optional<Fault> ParseFault(std::string_view line) {
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.size() < 3 || fields.size() > kMostFields)
        return std::nullopt;
    if (std::find(kLibraries.begin(), kLibraries.end(), fields[0]) == kLibraries.end())
        return std::nullopt;
    const auto ordinal = ParseDecimal<int>(fields[1]);
    const auto answer = ParseDecimal<int>(fields[2]);
    if (!ordinal || !answer)
        return std::nullopt;
    Fault fault{std::string(fields[0]), *ordinal, *answer, std::nullopt};
    if (fields.size() == kMostFields)
        fault.fileName = std::string(fields[3]);
    return fault;
}

} // namespace

std::vector<Fault> ParseFaults(std::string_view text) {
    std::vector<Fault> faults;
    for (const std::string_view line : SplitLines(text)) {
        if (line.starts_with('#'))
            continue;
        // A blank line needs no check of its own: it has no fields, so the count check in
        // ParseFault refuses it.
        if (auto fault = ParseFault(line))
            faults.push_back(std::move(*fault));
    }
    return faults;
}

} // namespace standin
