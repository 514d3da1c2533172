// The commands that load and unload extensions.
#include "syntax/extension-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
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
constexpr uint32_t kRepeatWordWith = 7;
constexpr uint32_t kFactorFrom = 5;

bool AcceptsModifier(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, id);
}

// Loading and unloading URLs needs the network, which this build does not have.
uint32_t RefuseUrlForm(const KwStatement& statement, const char* class_name) {
    Kwparsingerrors.addCString(kKwParseErrorBadStatement, statement.getLine(),
                               statement.getColumn(), class_name);
    return kKwParseError;
}

} // namespace

KwLoad::~KwLoad() {
    delete source_;
    delete resource_path_;
}

uint32_t KwLoad::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!AcceptsModifier(sp, kWordExtension))
        return RefuseUrlForm(*this, "KwLoad");
    flags_ |= kFlagExtension;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, kFactorFrom))
        return KwParseFail(sp, kKwParseErrorLoadExtensionNoFrom);
    if (AcceptsModifier(sp, kWordData))
        flags_ |= kFlagFromData;
    else if (!AcceptsModifier(sp, kWordFile))
        return KwParseFail(sp, kKwParseErrorLoadExtensionForm);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorLoadExtensionSource, source_) !=
        kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith))
        return kKwParseOk;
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

void KwLoad::exec(KwExecContext& ctxt) {
    KwStringRef resource_path = nullptr;
    if (resource_path_ != nullptr &&
        !ctxt.evalExprAsString(resource_path_, kKwExecErrorLoadExtensionResourcePath,
                               resource_path))
        return;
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

KwUnload::~KwUnload() {
    delete name_;
}

uint32_t KwUnload::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!AcceptsModifier(sp, kWordExtension))
        return RefuseUrlForm(*this, "KwUnload");
    return KwParseClauseExpression(sp, false, true, kKwParseErrorUnloadExpression, name_);
}

void KwUnload::exec(KwExecContext& ctxt) {
    KwStringRef name;
    if (!ctxt.evalExprAsString(name_, kKwExecErrorUrlOrExtensionName, name))
        return;
    KwExtensionUnload(ctxt, name);
    KwValueRelease(name);
}
