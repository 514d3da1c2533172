// Sound recording and the QuickTime layer, which this platform does not have: fixed answers.
#pragma once

#include "foundation.h"

// The record command: the result becomes "not supported".
void KwSoundRecordStart();
// The result becomes "not supported"; r_loudness is none (null).
void KwSoundRecordLoudness(KwValueRef& r_loudness);
// Nothing records, so nothing stops.
void KwSoundRecordStop();
// The result becomes "not supported"; r_types is the empty string.
void KwSoundRecordCompressionTypes(KwStringRef& r_types);
// The empty string.
void KwQuickTimeListEffects(KwStringRef& r_effects);
// The multimedia module's second list query: the empty string and true.
bool KwQuickTimeListRecordInputs(KwStringRef& r_list);
// "0.0"; false only when memory runs out.
bool KwQuickTimeGetVersion(KwStringRef& r_version);
