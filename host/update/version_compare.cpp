/*
 * Orders two version texts by up to three numbers taken from each, where the first difference
 * decides. Parts that are not numbers are skipped, so any text can be compared.
 */
#include "update/version_compare.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace kelvaro::update {
namespace {

std::optional<std::uint32_t> readNumber(std::string_view part) {
    if (!part.empty() && part.front() == '+') {
        part.remove_prefix(1);
    }
    if (part.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the value is at most 4294967295 before the next
        // multiplication and the 64-bit sum cannot wrap.
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::array<std::uint32_t, 3> firstThreeNumbers(std::string_view text) {
    std::array<std::uint32_t, 3> numbers{0, 0, 0};
    std::size_t kept = 0;
    while (kept < numbers.size()) {
        const auto dot = text.find('.');
        // A dropped part uses no slot: "v1.2.3" gives 2, 3, 0, because "v1" is not a number, and
        // so ranks above "1.9.9".
        if (auto number = readNumber(text.substr(0, dot))) {
            numbers[kept++] = *number;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return numbers;
}

}  // namespace

int compareVersions(std::string_view server, std::string_view current) {
    const auto a = firstThreeNumbers(server);
    const auto b = firstThreeNumbers(current);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return a[i] > b[i] ? 1 : -1;
        }
    }
    return 0;
}

}  // namespace kelvaro::update
