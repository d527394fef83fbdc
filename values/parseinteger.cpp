// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "values/parseinteger.h"

#include <optional>

namespace {

// Before another digit is taken in, the value so far may be at most these:
// one more decimal digit then still fits 2147483649 (checked against the
// sign at the end), one more hex digit fits 32 bits.
constexpr std::uint32_t DecimalLimit = 214748364;
constexpr std::uint32_t HexLimit = 0x0FFFFFFF;

int decimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<std::int32_t> read(std::u16string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        return std::nullopt; // nothing, a sign alone or a prefix alone

    std::uint32_t value = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int digit = hexDigit(text[i]);
            if (digit < 0 || value > HexLimit)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // A 32-bit pattern; the sign negates it with wrap-around.
        return static_cast<std::int32_t>(negative ? 0u - value : value);
    }

    for (; i < n; ++i) {
        const int digit = decimalDigit(text[i]);
        if (digit < 0 || value > DecimalLimit)
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(digit);
    }
    if (negative) {
        if (value > 2147483648u)
            return std::nullopt;
        return static_cast<std::int32_t>(0u - value);
    }
    if (value > 2147483647u)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

ConversionError::ConversionError(std::u16string_view text)
{
    mMessage.reserve(text.size() + 32);
    mMessage += u'\'';
    mMessage += text;
    mMessage += u"' is not a valid integer value";
}

const char *ConversionError::what() const noexcept
{
    // The message itself is UTF-16 (message()); this is for generic handlers.
    return "text is not a valid integer value";
}

std::int32_t ParseInteger(std::u16string_view text)
{
    if (const auto value = read(text))
        return *value;
    throw ConversionError(text);
}
