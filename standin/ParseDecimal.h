// Reads a whole field as a decimal number.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace standin {

// The number the field spells in decimal, with a leading "-" only for signed types; empty
// when the field is empty, holds anything else or does not fit the type.
template <typename Number> std::optional<Number> ParseDecimal(std::string_view field) {
    Number value{};
    const char* const end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace standin
