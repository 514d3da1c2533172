// The value sort and the keyed sort: sort keys made once per item, then a stable sort of the
// items by them.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwExpression;

// The numbers of the sort words.
enum : uint32_t {
    kKwSortTypeText = 7,
    kKwSortTypeBinary = 8,
    kKwSortTypeNumeric = 9,
    kKwSortTypeInternational = 10,
    kKwSortTypeDateTime = 11,
    kKwSortAscending = 12,
    kKwSortDescending = 13,
};

// The key of an item with no numeric or date value: it sorts first ascending, last descending.
constexpr double kKwSortMissingNumber = -1.7976931348623157e308;

// One item of the keyed sort: its key (owned) and the caller's own token for the item.
struct KwSortKeyedItem {
    KwValueRef key;
    uint32_t item;
};

// Reorders the count values into the order (12, 13) of their keys by the type: the key
// expression's value with the value put into "each" (the value itself when there is no expression
// or it fails, which adds no error), as text folded by the comparison options, data, a collation
// key under the options, a number or a date's seconds. Stable. False with the status error only
// when memory runs out, the values then as they were.
bool KwStringsSortValues(KwExecContext& ctxt, uint32_t order, uint32_t type, KwValueRef* values,
                         uindex_t count, KwExpression* key);

// The key of one item for the sort type: the key expression's value (the item put into "each"
// first when there is one), else the item itself, as text (folded by the comparison options),
// data, a number, or a date's seconds. A failed evaluation adds no error and gives the type's
// fallback: empty text, empty data or the missing number. False only when memory runs out.
bool KwStringsSortMakeKey(KwExecContext& ctxt, uint32_t type, KwValueRef item, KwExpression* key,
                          KwValueRef& r_key);

// The fallback key of the type, as a key the caller owns.
bool KwStringsSortMakeFallbackKey(uint32_t type, KwValueRef& r_key);

// A stable sort of the items by their keys in the order (12, 13): text by code unit, binary by
// byte, international by collation under the context's comparison options, numbers and dates by
// value. The keys are released afterwards.
void KwStringsSortKeyedItems(KwExecContext& ctxt, KwSortKeyedItem* items, uint32_t count,
                             uint32_t order, uint32_t type);
