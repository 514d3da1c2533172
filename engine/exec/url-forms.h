// The forms of URL text: the local schemes the engine serves itself, and the network URLs it
// hands to scripts. URL text comes from scripts and from the network alike, so these only look.
#pragma once

#include "foundation.h"

enum class KwUrlScheme { kFile, kBinFile, kResFile, kOther };

// True when the first character is a letter, every character before the first ":" (or to the
// end, without one) is a letter, a digit, "+", "-" or ".", there are at least two of them, and
// the ":" is not the last character.
bool KwUrlIsWellFormed(KwStringRef url);
// The local scheme the URL begins with (caselessly). For a fetch (minimum_length) the URL must be
// longer than the scheme: "file:" alone is no file URL to read.
KwUrlScheme KwUrlLocalScheme(KwStringRef url, bool minimum_length, uindex_t& r_path_start);
