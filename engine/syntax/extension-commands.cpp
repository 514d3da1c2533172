// The commands that load and unload extensions and URLs.
#include "syntax/extension-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-urls.h"
#include "script/exec-extensions.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

namespace {

// Modifier words.
constexpr uint32_t kWordFile = 27;
constexpr uint32_t kWordExtension = 34;
constexpr uint32_t kWordResource = 35;
constexpr uint32_t kWordPath = 36;
constexpr uint32_t kWordData = 37;
// The with and from ids are looked up in the repeat and factor tables, not among the modifier
// words above.
constexpr uint32_t kRepeatWordWith = 7;
constexpr uint32_t kFactorFrom = 5;

bool AcceptsModifier(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, id);
}

constexpr uint32_t kChunkUrl = 30;

// The URL form: an optional "url" word and the URL.
uint32_t ParseUrl(KwScriptTokenizer& sp, uint16_t error, KwExpression*& r_url) {
    // The outcome is ignored on purpose: "load url x" and "load x" lead to the same expression.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkUrl);
    return KwParseClauseExpression(sp, false, true, error, r_url);
}

} // namespace

KwLoad::~KwLoad() {
    delete source_;
    delete resource_path_;
}

// Both forms share two operands. source_ holds the URL, or the extension's file path or data;
// resource_path_ holds the message of the URL form or the resource path of the extension form. The
// flags tell execution which reading applies.
uint32_t KwLoad::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!AcceptsModifier(sp, kWordExtension)) {
        if (ParseUrl(sp, kKwParseErrorLoadUrl, source_) != kKwParseOk)
            return kKwParseError;
        // The message is optional, so a URL with nothing after it is already a complete command.
        if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith))
            return kKwParseOk;
        KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypeChunk, 0); // "message" ...
        return KwParseClauseExpression(sp, false, true, kKwParseErrorLoadMessage,
                                       resource_path_);
    }
    flags_ |= kFlagExtension;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, kFactorFrom))
        return KwParseFail(sp, kKwParseErrorLoadExtensionNoFrom);
    // One of the words data and file must follow "from". Only data sets a flag; file is what
    // execution assumes without it.
    if (AcceptsModifier(sp, kWordData))
        flags_ |= kFlagFromData;
    else if (!AcceptsModifier(sp, kWordFile))
        return KwParseFail(sp, kKwParseErrorLoadExtensionForm);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorLoadExtensionSource, source_) !=
        kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith))
        return kKwParseOk;
    // After "with", the extension form requires both words, resource and path, before the
    // expression; each has its own parse error.
    if (!AcceptsModifier(sp, kWordResource))
        return KwParseFail(sp, kKwParseErrorLoadExtensionNoResource);
    if (!AcceptsModifier(sp, kWordPath))
        return KwParseFail(sp, kKwParseErrorLoadExtensionNoPath);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorLoadExtensionResourcePath,
                                resource_path_) != kKwParseOk)
        return kKwParseError;
    flags_ |= kFlagResourcePath;
    return kKwParseOk;
}

// Evaluates the resource path before the source, so a failure there ends the command with nothing
// loaded. Without a "with" clause the load routines get a null resource path.
void KwLoad::exec(KwExecContext& ctxt) {
    if ((flags_ & kFlagExtension) == 0) {
        execUrl(ctxt);
        return;
    }
    KwStringRef resource_path = nullptr;
    if (resource_path_ != nullptr &&
        !ctxt.evalExprAsString(resource_path_, kKwExecErrorLoadExtensionResourcePath,
                               resource_path))
        return;
    // The same source_ expression is evaluated as bytes for the data form and as a string, the
    // path, for the file form. Each value is released only where its evaluation succeeded.
    if ((flags_ & kFlagFromData) != 0) {
        KwDataRef data;
        if (ctxt.evalExprAsData(source_, kKwExecErrorLoadExtensionSource, data)) {
            KwExtensionLoadFromData(ctxt, data, resource_path);
            KwValueRelease(data);
        }
    } else {
        KwStringRef path;
        if (ctxt.evalExprAsString(source_, kKwExecErrorLoadExtensionSource, path)) {
            KwExtensionLoadFromFile(ctxt, path, resource_path);
            KwValueRelease(path);
        }
    }
    KwValueRelease(resource_path);
}

// Here resource_path_ is the message to send, evaluated as a name and before the URL; if it fails,
// no load is started.
void KwLoad::execUrl(KwExecContext& ctxt) {
    KwNameRef message = nullptr;
    if (resource_path_ != nullptr &&
        !ctxt.evalExprAsName(resource_path_, kKwExecErrorLoadUrlMessage, message))
        return;
    KwStringRef url;
    if (ctxt.evalExprAsString(source_, kKwExecErrorUrlOrExtensionName, url)) {
        // Without a message the routine gets kKwEmptyName instead of null. The local message stays
        // null, so the shared constant is not released below.
        KwNetworkExecLoadUrl(ctxt, url, message != nullptr ? message : kKwEmptyName);
        KwValueRelease(url);
    }
    if (message != nullptr)
        KwValueRelease(message);
}

KwUnload::~KwUnload() {
    delete name_;
}

// name_ holds a URL or an extension's name, and extension_ records which. It must be set before
// the expression is read, because only the URL form allows the extra word url.
uint32_t KwUnload::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    extension_ = AcceptsModifier(sp, kWordExtension);
    if (!extension_)
        return ParseUrl(sp, kKwParseErrorUnloadExpression, name_);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorUnloadExpression, name_);
}

void KwUnload::exec(KwExecContext& ctxt) {
    KwStringRef name;
    // A failed evaluation leaves name without a value to release, hence the return before the
    // release below.
    if (!ctxt.evalExprAsString(name_, kKwExecErrorUrlOrExtensionName, name))
        return;
    if (extension_)
        KwExtensionUnload(ctxt, name);
    else
        KwNetworkExecUnloadUrl(ctxt, name);
    KwValueRelease(name);
}
