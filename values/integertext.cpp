// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "values/integertext.h"

IntegerText::IntegerText(std::int32_t value)
{
    // Work on the magnitude as unsigned so that -2147483648 needs no special case.
    const bool negative = value < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        mDigits[--mBegin] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        mDigits[--mBegin] = '-';
}
