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

// The operators are single characters, and an expression looks one up for nearly every operand:
// each sub-table remembers the row (or its absence) of an ASCII character once searched for.
static const KwKeywordRow s_unsearched{};
static const KwKeywordRow* s_character_rows[kKwKeywordSubTableCount][128];

// The first search for the character, kept in its slot (out of line: the lookups after it need
// no frame).
[[gnu::noinline]] static const KwKeywordRow* SearchCharacter(uint32_t sub_table, unsigned char c) {
    const char word = char(c);
    const KwKeywordRow* found = KwKeywordSearch(kKwKeywordSubTables[sub_table],
                                                kKwKeywordSubTableCounts[sub_table], {&word, 1});
    s_character_rows[sub_table][lowerAscii(c)] = found != nullptr ? found : &s_unsearched;
    return found;
}

const KwKeywordRow* KwKeywordFindCharacter(uint32_t sub_table, unsigned char c) {
    if (sub_table >= kKwKeywordSubTableCount || c >= 128)
        return nullptr;
    const KwKeywordRow* row = s_character_rows[sub_table][lowerAscii(c)];
    if (row == nullptr)
        return SearchCharacter(sub_table, c);
    return row != &s_unsearched ? row : nullptr;
}

const KwKeywordRow* KwKeywordFind(uint32_t sub_table, std::string_view word) {
    if (sub_table >= kKwKeywordSubTableCount || word.empty())
        return nullptr;
    if (word.size() == 1 && static_cast<unsigned char>(word[0]) < 128)
        return KwKeywordFindCharacter(sub_table, static_cast<unsigned char>(word[0]));
    return KwKeywordSearch(kKwKeywordSubTables[sub_table], kKwKeywordSubTableCounts[sub_table], word);
}
