// Number formats (the numberFormat setting) and the formatting of reals by them.
#pragma once

#include "foundation.h"

// width: the whole field; precision: the decimals written; forced: decimals kept even when zero.
struct KwNumberFormat {
    uint16_t width = 8;
    uint16_t precision = 6;
    uint16_t forced = 0;
};

// "0.######" gives (8, 6, 0), "00.00" (5, 2, 2), "0" (1, 0, 0).
KwNumberFormat KwNumberFormatParse(KwStringRef format);
bool KwNumberFormatToString(KwNumberFormat format, KwStringRef& r_string);
// The text also caches the value as its numeric value, so reading it back gives the exact double.
bool KwStringFormatReal(double value, KwNumberFormat format, KwStringRef& r_string);
// The same text, always through the C library's formatting: what KwStringFormatReal gives where
// the quick writing below declines.
bool KwStringFormatRealGenerally(double value, KwNumberFormat format, KwStringRef& r_string);
// The text KwStringFormatReal gives, written into the buffer without the general floating-point
// formatting: for whole numbers, and for decimals whose digits are sure without it. False
// (nothing written) for any other value or when the text would not fit. r_reads_back: reading the
// text as a number gives the value itself, every digit being written with no zero padding or
// forced zero decimals, so that the text may remember the value as its number.
bool KwNumberFormatRealQuickly(double value, KwNumberFormat format, char* buffer, size_t size,
                               size_t& r_length, bool& r_reads_back);
