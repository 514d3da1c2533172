// The grammar of choose, reset and resolve.
#include "syntax/tool-commands.h"

#include "base/exec-errors.h"
#include "controls/exec-printing.h"
#include "controls/tool-choice.h"
#include "exec/exec-context.h"
#include "exec/exec-interface.h"
#include "images/paint-settings.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/placeholder-syntax.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/image-lookup.h"
#include "stacks/object-templates.h"
#include "syntax/chunk.h"

#include <new>

namespace {

constexpr uint32_t kCommandReset = 97;
// These three are compared with row ids from the reset target keywords, in both parse and exec of
// KwReset.
constexpr uint32_t kResetCursors = 1;
constexpr uint32_t kResetPaint = 2;
constexpr uint32_t kResetPrinting = 3;
constexpr uint32_t kChunkImage = 54;
constexpr uint32_t kPropertyId = 220;

// What the statement does is not built: once its words have read it is refused.
uint32_t RefuseAsNotBuilt(KwScriptTokenizer& sp, uint32_t id, const char* class_name) {
    // The temporary placeholder's parse supplies the refusal, and its result becomes the result of
    // the calling parse.
    return KwPlaceholderStatement(id, class_name).parse(sp);
}

// An optional "the", then a token that must be there (33 when none is), left to be read again.
KwParseStatus ExpectOperand(KwScriptTokenizer& sp) {
    // The result is ignored because "the" is optional.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeThe, 0);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorChooseNothing);
    // The token was read merely to prove that one exists; the caller reads it again.
    sp.backup();
    return kKwParseOk;
}

// Consumes the token only when it is a tool word. Otherwise the token goes back and r_id is left
// alone.
bool IsToolWord(KwScriptTokenizer& sp, uint32_t& r_id) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return false;
    const KwKeywordRow* row;
    // The token type is tested too because the same table holds the closing word "tool", of type
    // kKwTokenTypeEnd. In "choose browse tool" that word must not count as another tool name.
    if (sp.lookup(kKwKeywordSubTableTool, row) == kKwParseOk &&
        row->token_type == kKwTokenTypeTool) {
        r_id = row->id;
        return true;
    }
    sp.backup();
    return false;
}

} // namespace

KwChoose::~KwChoose() {
    delete tool_;
}

uint32_t KwChoose::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (ExpectOperand(sp) != kKwParseOk)
        return kKwParseError;
    if (IsToolWord(sp, tool_id_)) {
        // Later words go into a separate variable so that they cannot overwrite the id of the
        // first.
        uint32_t further; // "spray can", "round rect": the first word names the tool
        // The loop ends by putting back the first word that names no tool, which leaves "tool" for
        // the optional match below.
        while (IsToolWord(sp, further)) {
        }
    } else if (KwParseClauseExpression(sp, false, true, kKwParseErrorChooseTool, tool_) !=
               kKwParseOk) {
        return kKwParseError;
    }
    KwParseAccepts(sp, kKwKeywordSubTableTool, kKwTokenTypeEnd, 0); // "tool"
    return kKwParseOk;
}

void KwChoose::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    // A tool named by keyword is passed by id with an empty name, while an expression is evaluated
    // to a name. The empty string is retained so that the release at the end balances on both
    // paths.
    KwStringRef name = nullptr;
    if (tool_ == nullptr)
        name = KwValueRetain(kKwEmptyString);
    else if (!ctxt.evalExprAsString(tool_, kKwExecErrorChooseTool, name))
        return;
    KwChooseTool(ctxt, name, tool_id_);
    KwValueRelease(name);
}

uint32_t KwReset::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (ExpectOperand(sp) != kKwParseOk)
        return kKwParseError;
    uint32_t type;
    // The status needs no test, since ExpectOperand has just found a token here and put it back.
    sp.next(type);
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableResetTarget, row) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorResetTarget);
    target_ = row->id;
    // This list has to match the branches of exec, whose last branch treats whatever is left as a
    // template. A new target needs a change in both places; one added to the keyword table alone
    // is refused while parsing.
    if (target_ == kResetCursors || target_ == kResetPaint || target_ == kResetPrinting ||
        (target_ >= kKwTemplateFirst && target_ <= kKwTemplateLast))
        return kKwParseOk;
    return RefuseAsNotBuilt(sp, kCommandReset, "KwReset");
}

void KwReset::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (target_ == kResetCursors)
        KwInterfaceExecResetCursors(ctxt);
    else if (target_ == kResetPaint)
        KwGraphicsExecResetPaint(ctxt);
    else if (target_ == kResetPrinting)
        KwPrintingExecResetPrinting(ctxt);
    else
        KwInterfaceExecResetTemplate(ctxt, target_);
}

// Either pointer may still be null when a parse stopped early, and delete accepts that.
KwResolve::~KwResolve() {
    delete name_or_id_;
    delete object_;
}

// Reads "image", an optional "id", an expression, "relative to" and an object reference. by_id_
// records whether the expression is to be evaluated as a number or as a name.
uint32_t KwResolve::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkImage))
        return KwParseFail(sp, kKwParseErrorResolveImage);
    by_id_ = KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyId);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorResolveImage, name_or_id_) !=
        kKwParseOk)
        return kKwParseError;
    uint32_t type;
    // "relative" and "rel" are compared as plain text, while "to" comes from the factor keywords.
    // The order matters: tokenIs looks at the token that next has just read.
    if (sp.next(type) != kKwParseOk || !(sp.tokenIs("relative") || sp.tokenIs("rel")) ||
        !KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwParseFail(sp, kKwParseErrorResolveRelativeTo);
    object_ = new (std::nothrow) KwChunk(false);
    if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
        return kKwParseError; // the chunk reported its own codes
    return kKwParseOk;
}

void KwResolve::exec(KwExecContext& ctxt) {
    KwObjectAndPart object;
    // The object is resolved first, so when that fails the image's name or id is not evaluated.
    if (!object_->getObjectOrThrow(ctxt, object, true))
        return;
    if (by_id_) {
        // The id is a plain number, so this path has nothing to release, unlike the name below.
        uint32_t id = 0;
        if (ctxt.evalExprAsUInt(name_or_id_, kKwExecErrorResolveImage, id))
            KwInterfaceExecResolveImageById(ctxt, object.object, id);
        return;
    }
    KwStringRef name = nullptr;
    if (!ctxt.evalExprAsString(name_or_id_, kKwExecErrorResolveImage, name))
        return;
    KwInterfaceExecResolveImageByName(ctxt, object.object, name);
    KwValueRelease(name);
}
