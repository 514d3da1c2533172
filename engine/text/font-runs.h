// Where text is cut into the runs that fonts measure and draw one at a time.
#pragma once

#include "foundation.h"

// The most units a run gathers before it ends at its last cut point.
inline constexpr uindex_t kKwFontRunLimit = 64;

// The length of the next run of the count units (count > 0): taken from their start, or for the
// reverse flag from their end. A run ends just before a space; past the limit it ends at its last
// cut point: a slash, or before the first slash any character that combines with nothing before
// it. A surrogate pair is one character.
uindex_t KwFontNextRunLength(const unichar_t* units, uindex_t count, bool reverse);
