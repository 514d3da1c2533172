// The statement node base: its defaults and the ownership of statement lists.
#include "script/statement.h"

#include <cstdio>

#include "script/script-tokenizer.h"

// Supplies what a statement falls back on when its class overrides nothing: parse records where
// the tokenizer stands and succeeds, exec only prints a message, and a list is freed iteratively
// from its first node.
uint32_t KwStatement::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    return kKwParseOk;
}

void KwStatement::exec(KwExecContext&) {
    fputs("ERROR: exec method for statement not implemented properly\n", stderr);
}

void KwStatement::initPosition(const KwScriptTokenizer& sp) {
    line = sp.getLine();
    column = sp.errorColumn();
}

void KwStatement::deleteList(KwStatement* first) {
    while (first != nullptr) {
        // The link is read before the delete, because the node holding it is gone afterwards.
        KwStatement* following = first->next;
        delete first;
        first = following;
    }
}

uint32_t KwMisplacedHandler::parse(KwScriptTokenizer&) {
    return kKwParseError;
}
