// The engine's global name constants and the character-set table over some of them.
#pragma once

#include "foundation.h"

// Each constant owns one reference to its interned name from KwInitializeNames to
// KwFinalizeNames and is null outside that span. Names equal ignoring case share one caseless
// key, so comparing a run-time name with a constant caselessly is one key comparison.
#define KW_NAME_CONSTANT(identifier, text) extern KwNameRef KwN_##identifier;
#include "base/name-constant-list.h"
#undef KW_NAME_CONSTANT

constexpr uint32_t kKwNameConstantCount = 318;

// The constants' variables, in creation order.
extern KwNameRef* const kKwNameConstants[kKwNameConstantCount];

// A constant whose creation fails stays null; start-up goes on.
void KwInitializeNames();
void KwFinalizeNames();

// The first (canonical) name of the number, not retained; the empty name for an unknown number.
KwNameRef KwCharsetNumberToName(uint8_t charset);
// Names compare without regard to case; an unknown name gives 0.
uint8_t KwCharsetNameToNumber(KwNameRef name);
uint8_t KwCharsetNumberFromString(KwStringRef string);
uint8_t KwCharsetFromWindowsCharset(uint16_t windows_charset);
uint8_t KwCharsetToWindowsCharset(uint8_t charset);
