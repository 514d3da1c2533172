// Keyword search: the caseless binary search over the sorted keyword and constant tables.
#pragma once

#include <cstddef>
#include <string_view>

#include "script/keyword-tables.h"

// No row of any table is longer; a longer word is no keyword (lets callers use a fixed buffer).
inline constexpr size_t kKwKeywordMaxLength = 32;
static_assert(kKwKeywordMaxLength >= kKwKeywordNameSize);

// Orders a word against a row name ignoring ASCII case: negative when the word sorts first, 0 when
// they are equal. A word that is a prefix of the name sorts first, so "abbrevi" is not "abbreviated".
int KwKeywordCompare(std::string_view word, const char* name);

// The row of rows[0..count) (sorted by name) that equals the word, or null.
template <typename Row>
const Row* KwKeywordSearch(const Row* rows, size_t count, std::string_view word) {
    size_t low = 0, high = count;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        int order = KwKeywordCompare(word, rows[middle].name);
        if (order == 0)
            return &rows[middle];
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

// The row of a sub-table naming the word; null when absent or when there is no such sub-table.
const KwKeywordRow* KwKeywordFind(uint32_t sub_table, std::string_view word);
// The same for a word of one ASCII character (an operator, most often).
const KwKeywordRow* KwKeywordFindCharacter(uint32_t sub_table, unsigned char c);
