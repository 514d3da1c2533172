// The runtime's uses of the script tokenizer: errors placed at its token, and the single-token test.
#include "base/script-error-list.h"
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
