// The commands that hand URLs to scripts or act on local ones: post and delete url.
#include "syntax/url-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-urls.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/placeholder-syntax.h"
#include "script/script-tokenizer.h"

namespace {

constexpr uint32_t kChunkUrl = 30;
constexpr uint32_t kFileSystemUrl = 4;
constexpr uint32_t kCommandDelete = 26;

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
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkUrl);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorPostUrl, url_);
}

void KwPost::exec(KwExecContext& ctxt) {
    KwValueRef data;
    if (!ctxt.evalExprAsValue(data_, kKwExecErrorPostData, data))
        return;
    KwStringRef url;
    if (ctxt.evalExprAsString(url_, kKwExecErrorPostUrl, url)) {
        KwNetworkExecPostToUrl(ctxt, data, url);
        KwValueRelease(url);
    }
    KwValueRelease(data);
}

KwDeleteUrl::~KwDeleteUrl() {
    delete url_;
}

uint32_t KwDeleteUrl::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!KwParseAccepts(sp, kKwKeywordSubTableFileSystemKind, kKwTokenTypePlain, kFileSystemUrl)) {
        KwPlaceholderStatement other_forms(kCommandDelete, "KwDelete");
        return other_forms.parse(sp);
    }
    return KwParseClauseExpression(sp, false, true, kKwParseErrorDeletePath, url_);
}

void KwDeleteUrl::exec(KwExecContext& ctxt) {
    KwStringRef url;
    if (!ctxt.evalExprAsString(url_, kKwExecErrorDeletePath, url))
        return;
    KwNetworkExecDeleteUrl(ctxt, url);
    KwValueRelease(url);
}
