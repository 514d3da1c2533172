// Placeholder nodes: their parse refuses the keyword, naming the class it still lacks.
#include "script/placeholder-syntax.h"

#include "base/script-error-globals.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"

uint32_t KwPlaceholderStatement::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    Kwparsingerrors.addCString(kKwParseErrorBadStatement, line, column, class_name);
    return kKwParseError;
}

uint32_t KwPlaceholderExpression::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    Kwparsingerrors.addCString(kKwParseErrorNoFunctionClass, line, column, class_name);
    return kKwParseError;
}
