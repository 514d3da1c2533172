// The runtime's uses of the script tokenizer: errors placed at its token, the single-token test
// and the property word of a text.
#include "base/script-error-list.h"
#include "script/keyword-tables.h"
#include "script/script-tokenizer.h"

void KwScriptErrorList::addAtTokenizer(uint16_t code, const KwScriptTokenizer& tokenizer) {
    add(code, tokenizer.getLine(), tokenizer.errorColumn(), tokenizer.tokenString());
}

bool KwIsSingleToken(KwStringRef string) {
    Kwerrorlock += 1;
    KwScriptTokenizer tokenizer(string);
    uint32_t type;
    // A token as long as the whole text can only begin at its first unit, and a quoted literal,
    // whose text leaves out the quotes, never is.
    bool single = tokenizer.nextSkippingLineEnds(type) == kKwParseOk &&
                  tokenizer.tokenLength() == KwStringGetLength(string);
    Kwerrorlock -= 1;
    return single;
}

uint32_t KwPropertyWordOfText(KwStringRef text, bool whole) {
    KwScriptTokenizer sp(text);
    uint32_t type;
    const KwKeywordRow* row;
    if (sp.next(type) != kKwParseOk || sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        row->token_type != kKwTokenTypeProperty)
        return 0;
    return whole && sp.next(type) == kKwParseOk ? 0 : row->id;
}
