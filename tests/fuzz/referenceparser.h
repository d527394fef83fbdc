// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// An integer text read as the colour field must read it, written another way
// than the program's parser: on std::from_chars, with counts of significant
// digits in place of the per-digit limits. The fuzzer holds the parser
// against it, and the storm's model decides with it whether a typed text
// paints the caption or brings up the error box.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ReferenceParser {

// The reference reading. Every character that can belong to an integer (blank,
// sign, prefix, digit) is ASCII, so a text holding any other code unit is not
// an integer, and the rest works on narrow characters.
inline std::optional<std::int32_t> referenceRead(std::u16string_view text)
{
    std::string narrow;
    for (const char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        narrow += static_cast<char>(c);
    }
    std::string_view rest = narrow;

    // Spaces only (not tabs), and only before the sign.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));

    bool negative = false;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    int base = 10;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt; // no digit at all

    // Leading zeros add nothing. Past them, the per-digit limits come down to
    // counts: a decimal value of ten digits that passed 214748364 before its
    // last digit is at most 2147483649, and one of eleven cannot pass it (the
    // range check with the sign settles the rest); a hexadecimal value that
    // passed 0x0FFFFFFF before each digit has at most eight digits.
    const std::string_view significant = rest.substr(std::min(rest.find_first_not_of('0'), rest.size()));
    if (significant.size() > (base == 10 ? 10u : 8u))
        return std::nullopt;

    // std::from_chars takes no blank, no sign for an unsigned type and no
    // prefix, so the whole of `significant` must be digits of the base.
    std::uint64_t magnitude = 0;
    if (!significant.empty()) {
        const char *end = significant.data() + significant.size();
        const auto [stop, error] = std::from_chars(significant.data(), end, magnitude, base);
        if (error != std::errc() || stop != end)
            return std::nullopt;
    }

    if (base == 16) {
        // A 32-bit pattern, which "-" negates in two's complement.
        const auto pattern = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? ~pattern + 1u : pattern);
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace ReferenceParser
