// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Feeds ParseInteger texts made from the fuzzer's bytes and holds every answer
// against a reference reading written another way: on std::from_chars, with
// counts of significant digits in place of the per-digit limits. A different
// value, a text accepted by one and rejected by the other, or an error message
// that does not quote the text unchanged aborts the run, so libFuzzer keeps the
// input as an artifact.
//
// Bytes to text: every byte is the UTF-16 code unit of the same value, so each
// ASCII character is one byte away; only 0xFF is an escape that takes the next
// two bytes, high byte first, as one code unit. That reaches the digits of
// other scripts (Arabic-Indic U+0660.., fullwidth U+FF10..), surrogates and
// every other unit. A 0xFF with fewer than two bytes after it stands for U+00FF.

#include "parsercases.h"
#include "referenceparser.h"

#include "values/parseinteger.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using ReferenceParser::referenceRead;

std::u16string textFromBytes(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            text += static_cast<char16_t>(data[i + 1] << 8 | data[i + 2]);
            i += 2;
        } else {
            text += static_cast<char16_t>(data[i]);
        }
    }
    return text;
}

std::u16string expectedMessage(std::u16string_view text)
{
    return u'\'' + std::u16string(text) + u"' is not a valid integer value";
}

// Printable ASCII as it is, every other code unit as \uXXXX.
std::string shown(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

std::string outcome(const std::optional<std::int32_t> &value)
{
    return value ? "reads " + std::to_string(*value) : std::string("rejects it");
}

[[noreturn]] void fail(std::u16string_view text, const std::string &what)
{
    std::fprintf(stderr, "fuzz_parseinteger: text [%s]: %s\n", shown(text).c_str(), what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The texts whose reading is known are the reference's own check: a
    // reference that misread one would only make the fuzzer report
    // ParseInteger wrong.
    for (const ParserCase &known : ParserCases) {
        const std::optional<std::int32_t> read = referenceRead(known.text);
        if (read != known.value)
            fail(known.text, "the reference " + outcome(read) + ", known to be " + outcome(known.value));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string text = textFromBytes(data, size);
    const std::optional<std::int32_t> expected = referenceRead(text);

    std::optional<std::int32_t> read;
    try {
        read = ParseInteger(text);
    } catch (const ConversionError &error) {
        if (error.message() != expectedMessage(text))
            fail(text, "rejected with the message [" + shown(error.message()) + "]");
    }
    if (read != expected)
        fail(text, "ParseInteger " + outcome(read) + ", the reference " + outcome(expected));
    return 0;
}
