// The text forms of number lists, tab stops and tab alignments that the field's properties and
// those of its paragraphs share.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <vector>

class KwExecContext;

// Comma-separated unsigned integers (blank text is the empty list); false for anything else.
bool KwNumberListParse(KwStringRef text, std::vector<uint32_t>& r_values);
bool KwNumberListFormat(const std::vector<uint32_t>& values, KwStringRef& r_text);

// Tab stops from a list of numbers: each a stop, or with widths (and whenever it is below the
// stop before it) a width added to that stop. A malformed list fails with malformed_error, a
// number or stop above 65535 with 453, reported on the context when there is one. Null text is
// the empty list.
bool KwTabListParse(KwExecContext* ctxt, KwStringRef text, bool widths, uint16_t malformed_error,
                    std::vector<uint16_t>& r_stops);
// The stops, or with widths each stop less the one before.
bool KwTabListFormat(const uint16_t* stops, uint16_t count, bool widths, KwStringRef& r_text);

// Items "left", "center" and "right", in any case; "justify" is only ever written.
bool KwTabAlignListParse(KwExecContext& ctxt, KwStringRef text, uint16_t malformed_error,
                         std::vector<uint32_t>& r_alignments);
// False for a code above 3.
bool KwTabAlignListFormat(const uint32_t* alignments, uint16_t count, KwStringRef& r_text);
