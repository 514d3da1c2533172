// The post command, which hands a URL to scripts.
#include "syntax/url-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-urls.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

namespace {

constexpr uint32_t kChunkUrl = 30;

} // namespace

KwPost::~KwPost() {
    delete data_;
    delete url_;
}

uint32_t KwPost::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorPostData, data_) != kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwParseFail(sp, kKwParseErrorPostNoTo);
    // The answer is dropped because the word "url" is optional here, while the missing "to" above
    // is an error.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkUrl);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorPostUrl, url_);
}

void KwPost::exec(KwExecContext& ctxt) {
    KwValueRef data;
    // The data is evaluated first and held while the URL is evaluated. If the URL fails nothing is
    // posted, but the data is still released below; if the data fails there is nothing to release.
    if (!ctxt.evalExprAsValue(data_, kKwExecErrorPostData, data))
        return;
    KwStringRef url;
    if (ctxt.evalExprAsString(url_, kKwExecErrorPostUrl, url)) {
        KwNetworkExecPostToUrl(ctxt, data, url);
        KwValueRelease(url);
    }
    KwValueRelease(data);
}
