// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The integer texts whose reading is known, in one table: the unit test of
// the parser takes a row from each (tst_values), the fuzzer first holds its
// reference reading against them and starts from them as its seeds
// (fuzz_seeds writes each into the corpus under its seed name).

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

struct ParserCase
{
    const char *tag; // the unit test's row
    const char *seed; // the seed's file name
    std::u16string_view text;
    std::optional<std::int32_t> value; // none: rejected
};

inline constexpr std::int32_t ParserSmallest = std::numeric_limits<std::int32_t>::min();
inline constexpr std::optional<std::int32_t> Rejected = std::nullopt;

inline constexpr ParserCase ParserCases[] = {
    { "leading blank", "leading-blank", u" 42", 42 },
    { "plus sign", "plus-sign", u"+7", 7 },
    { "minus zero", "minus-zero", u"-0", 0 },
    { "leading zeros", "leading-zeros", u"007", 7 },
    { "lone zero", "lone-zero", u"0", 0 },
    { "dollar hex", "dollar-hex", u"$ff", 255 },
    { "0x hex", "0x-hex", u"0x1F", 31 },
    { "0X hex", "0X-hex", u"0X1f", 31 },
    { "x hex", "x-hex", u"x10", 16 },
    { "X hex", "X-hex", u"X10", 16 },
    { "X hex, lower-case digit", "X-hex-lower-digit", u"X1f", 31 },
    { "negative hex", "negative-hex", u"-$10", -16 },
    { "blanks, sign and hex", "blanks-sign-hex", u"   -0x10", -16 },
    // The last digit after 214748364 is checked against the sign.
    { "largest: 214748364 then 7", "largest", u"2147483647", 2147483647 },
    { "smallest: -214748364 then 8", "smallest", u"-2147483648", ParserSmallest },
    { "leading zeros before the largest", "leading-zeros-before-largest", u"0002147483647", 2147483647 },
    // Hexadecimal is a 32-bit pattern.
    { "eight hex digits F", "hex-all-ones", u"$FFFFFFFF", -1 },
    { "eight hex digits, top bit", "hex-top-bit", u"$80000000", ParserSmallest },
    { "nine hex digits, one a leading zero", "hex-nine-digits-leading-zero", u"$0FFFFFFFF", -1 },
    { "many leading zeros, then eight hex digits", "hex-leading-zeros-then-eight", u"0x0000000012345678", 0x12345678 },
    { "negated pattern wraps", "hex-negated-top-bit", u"-$80000000", ParserSmallest },
    { "negated all-ones", "hex-negated-all-ones", u"-$FFFFFFFF", 1 },
    { "what the probe writes outside the picture", "minus-one", u"-1", -1 },

    { "one past the largest: 214748364 then 8", "one-past-largest", u"2147483648", Rejected },
    { "214748364 then 9", "limit-then-9", u"2147483649", Rejected },
    { "-214748364 then 9", "one-past-smallest", u"-2147483649", Rejected },
    { "ten digits over the limit early", "ten-digits-over-early", u"3000000000", Rejected },
    { "eleven digits", "eleven-digits", u"21474836470", Rejected },
    { "nine significant hex digits", "hex-nine-significant-digits", u"$100000000", Rejected },
    { "trailing blank", "trailing-blank", u"12 ", Rejected },
    { "blank after the digits", "blank-between-digits", u"5 6", Rejected },
    { "exponent", "exponent", u"1e3", Rejected },
    { "two signs", "two-signs", u"--1", Rejected },
    { "plus minus", "plus-minus", u"+-1", Rejected },
    { "blank after the sign", "blank-after-sign", u"- 5", Rejected },
    { "tab is not a blank", "tab-before", u"\t5", Rejected },
    { "dollar alone", "dollar-alone", u"$", Rejected },
    { "0x alone", "0x-alone", u"0x", Rejected },
    { "sign and prefix alone", "sign-and-prefix-alone", u"-$", Rejected },
    { "lone minus", "lone-minus", u"-", Rejected },
    { "blank only", "blank-only", u" ", Rejected },
    { "empty", "empty", u"", Rejected },
    { "hex digit in decimal", "hex-digit-in-decimal", u"12a", Rejected },
    { "not a hex digit", "not-a-hex-digit", u"$fg", Rejected },
    { "prefix after zero digits", "zero-then-prefix", u"00x5", Rejected },
    { "prefix after a prefix", "prefix-then-0x", u"$0x5", Rejected },
    { "decimal point", "decimal-point", u"1.5", Rejected },
    // Digits of other scripts are not digits here.
    { "Arabic-Indic digits", "arabic-indic-digits", u"\u0661\u0662", Rejected },
    { "fullwidth digit", "fullwidth-digit", u"\uFF15", Rejected },
    { "control character", "control-character", u"5\x01", Rejected },
    { "NUL inside", "nul-inside", std::u16string_view(u"5\u00006", 3), Rejected },
    { "lone surrogate after a digit", "lone-surrogate-after-digit", std::u16string_view(u"7\xD800", 2), Rejected },
};
