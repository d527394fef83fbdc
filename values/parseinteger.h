// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// The conversion of a field's text to a 32-bit signed integer, as the colour
// field reads it:
//
//   [blanks] [+|-] digits            decimal, -2147483648 .. 2147483647
//   [blanks] [+|-] ($|x|X|0x|0X) hex  up to eight significant hex digits,
//                                     read as a 32-bit pattern ($FFFFFFFF is -1)
//
// Only spaces are skipped, and only before the sign; anything after the last
// digit (a trailing blank included) makes the text invalid. A "-" negates a
// hexadecimal pattern with 32-bit wrap-around, so -$80000000 stays -2147483648.
//
// The text is UTF-16, as the fields hold it; only ASCII digits count.

// Raised for a text that is not an integer. The message quotes the text as it
// was given, blanks and all.
class ConversionError : public std::exception
{
public:
    explicit ConversionError(std::u16string_view text);

    // "'<text>' is not a valid integer value"
    const std::u16string &message() const noexcept { return mMessage; }
    const char *what() const noexcept override;

private:
    std::u16string mMessage;
};

// Throws ConversionError when `text` is not an integer by the rules above.
std::int32_t ParseInteger(std::u16string_view text);
