// Keyword search: the caseless binary search over the sorted keyword and constant tables.
#include "script/keyword-lookup.h"

static unsigned char lowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

int KwKeywordCompare(std::string_view word, const char* name) {
    for (unsigned char w : word) {
        unsigned char n = lowerAscii(static_cast<unsigned char>(*name++));
        if (n == 0)
            return 1; // the name is a prefix of the word
        w = lowerAscii(w);
        if (w != n)
            return w < n ? -1 : 1;
    }
    return *name == 0 ? 0 : -1;
}

const KwKeywordRow* KwKeywordFind(uint32_t sub_table, std::string_view word) {
    if (sub_table >= kKwKeywordSubTableCount || word.empty())
        return nullptr;
    return KwKeywordSearch(kKwKeywordSubTables[sub_table], kKwKeywordSubTableCounts[sub_table], word);
}
