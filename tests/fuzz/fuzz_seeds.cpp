// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Writes the fuzzer's seeds into the folder given: one file per text of the
// parser's table of known cases (parsercases.h), named by its seed name, in
// the fuzzer's own encoding of text as bytes (fuzz_parseinteger.cpp): a code
// unit below 0xFF is its byte, any other is 0xFF and its two bytes, high
// byte first.

#include "parsercases.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    for (const ParserCase &known : ParserCases) {
        std::string bytes;
        for (const char16_t unit : known.text) {
            if (unit < 0xFF) {
                bytes += static_cast<char>(unit);
            } else {
                bytes += static_cast<char>(0xFF);
                bytes += static_cast<char>(unit >> 8);
                bytes += static_cast<char>(unit & 0xFF);
            }
        }
        const std::string path = std::string(argv[1]) + '/' + known.seed;
        std::ofstream file(path, std::ios::binary);
        file << bytes;
        if (!file) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
