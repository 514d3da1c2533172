// The Filters module's uniEncode and uniDecode: text as UTF-16 data, and data of a language's
// character set to UTF-16 and back.
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "exec/exec-filters.h"
#include "system/charset-text.h"

// This and the three functions below hand the whole conversion to one library call and only turn
// its false result into the error status.
void KwFiltersEvalUniEncode(KwExecContext& ctxt, KwStringRef string, KwDataRef& r_result) {
    if (!KwStringEncode(string, kKwStringEncodingUTF16, false, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwFiltersEvalUniDecode(KwExecContext& ctxt, KwDataRef data, KwStringRef& r_result) {
    if (!KwStringDecode(data, kKwStringEncodingUTF16, false, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

// Works from bytes to bytes: the language name is turned into a charset number, which tells the
// call how to read the data. KwFiltersEvalUniDecodeToLanguage uses the same lookup for the
// opposite direction, so both agree on the charset of a name.
void KwFiltersEvalUniEncodeFromLanguage(KwExecContext& ctxt, KwDataRef data, KwNameRef language,
                                        KwDataRef& r_result) {
    if (!KwDataDecodeCharset(data, KwCharsetNameToNumber(language), r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwFiltersEvalUniDecodeToLanguage(KwExecContext& ctxt, KwDataRef data, KwNameRef language,
                                      KwDataRef& r_result) {
    if (!KwDataEncodeCharset(data, KwCharsetNameToNumber(language), r_result))
        ctxt.setStatus(kKwExecStatusError);
}
