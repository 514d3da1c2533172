// Results of the tokenizer's reads and of parse operations.
#pragma once

#include <cstdint>

enum KwParseStatus : uint32_t {
    kKwParseError = 0,       // already reported to the parse error list
    kKwParseOk = 1,
    kKwParseEndOfLine = 2,   // the cursor rests on the line end or ";"
    kKwParseEndOfScript = 3,
    kKwParseNotFound = 4,    // the token is not a word of the table asked
};
