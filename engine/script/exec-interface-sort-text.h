// The sort of a container's text: its lines or items ordered by the value sort.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwExpression;

// The lines (any chunk type but 64) or items (64) of the text, split at every line or item
// delimiter, sorted by the type with the key expression (evaluated once for each) and joined
// again. A text that ends with the line delimiter keeps it at its end, out of the sort; an empty
// last item takes part. An empty delimiter, or memory running out, is error 551 with the text
// unchanged.
void KwInterfaceExecSortContainer(KwExecContext& ctxt, KwStringRef& x_text, uint32_t chunk_type,
                                  bool ascending, uint32_t type, KwExpression* key);
