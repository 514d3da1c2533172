// Number values: a 32-bit integer or a double, remembering which.
#pragma once

#include "foundation-types.h"

extern "C" {

extern KwNumberRef kKwZero;
extern KwNumberRef kKwOne;
extern KwNumberRef kKwMinusOne;

bool KwNumberCreateWithInteger(int32_t value, KwNumberRef& r_number);
bool KwNumberCreateWithReal(double value, KwNumberRef& r_number);
bool KwNumberIsInteger(KwNumberRef number);
bool KwNumberIsReal(KwNumberRef number);
double KwNumberFetchAsReal(KwNumberRef number);
int32_t KwNumberFetchAsInteger(KwNumberRef number);
}
