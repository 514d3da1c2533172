// Hexadecimal digits of native text, in either case.
#pragma once

// The digit's value, or -1 when c is no hexadecimal digit.
inline int KwHexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
