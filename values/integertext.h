// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The decimal text of a 32-bit signed integer: an optional "-", then the
// digits, no leading zeros, no grouping, no blanks. Every number the program
// writes into a field or the log goes through here.
//
// The text lives in a fixed buffer so that writing a number on the pointer
// path allocates nothing.
class IntegerText
{
public:
    explicit IntegerText(std::int32_t value);

    std::string_view view() const { return { mDigits.data() + mBegin, mDigits.size() - mBegin }; }
    const char *data() const { return mDigits.data() + mBegin; }
    int size() const { return static_cast<int>(mDigits.size() - mBegin); }

private:
    // "-2147483648" is the longest text: 11 characters.
    std::array<char, 11> mDigits {};
    std::size_t mBegin = mDigits.size();
};
