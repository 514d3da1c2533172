// The commands that act on running script as a whole: assert, quit, include, require, doMenu.
#include "syntax/script-commands.h"

#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "base/secure-mode.h"
#include "exec/exec-context.h"
#include "exec/exec-server.h"
#include "objects/exec-engine.h"
#include "objects/exec-legacy.h"
#include "objects/object.h"
#include "script/handler.h"
#include "script/keyword-tables.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"
#include "system/system-interface.h"

namespace {

constexpr uint32_t kPrepositionAt = 3;
constexpr uint32_t kPropertyScript = 318;

bool Accepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    return sp.skipToken(sub_table, token_type, id) == kKwParseOk;
}

// The parameter list of "assertError": the handler's name, the line, the column, the long id.
KwParameter* AssertErrorParameters(KwExecContext& ctxt) {
    KwParameter* name = new (std::nothrow) KwParameter;
    KwParameter* line = new (std::nothrow) KwParameter;
    KwParameter* column = new (std::nothrow) KwParameter;
    KwParameter* long_id = new (std::nothrow) KwParameter;
    if (name == nullptr || line == nullptr || column == nullptr || long_id == nullptr) {
        delete name;
        delete line;
        delete column;
        delete long_id;
        return nullptr;
    }
    KwHandler* handler = ctxt.getHandler();
    name->setValueRef(handler != nullptr ? KwValueRef(handler->getName()) : kKwEmptyString);
    line->setNumber(ctxt.getLine());
    column->setNumber(ctxt.getColumn());
    KwStringRef id = nullptr;
    if (ctxt.getObject() != nullptr && ctxt.getObject()->getNameForm(kKwNameFormLongId, id)) {
        long_id->setValueRef(id);
        KwValueRelease(id);
    }
    name->setNext(line);
    line->setNext(column);
    column->setNext(long_id);
    return name;
}

bool AssertionHolds(KwAssert::Mode mode, bool evaluated, bool value) {
    switch (mode) {
    case KwAssert::kPlain:
    case KwAssert::kTrue:
        return evaluated && value;
    case KwAssert::kFalse:
        return evaluated && !value;
    case KwAssert::kSuccess:
        return evaluated;
    case KwAssert::kFailure:
        return !evaluated;
    }
    return false;
}

} // namespace

KwAssert::~KwAssert() {
    delete value_;
}

// A mode word that leaves no expression after it is the start of the expression itself.
uint32_t KwAssert::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    KwScriptTokenizer before_mode(sp);
    static constexpr struct {
        uint32_t id;
        Mode mode;
    } kModes[] = {{28, kTrue}, {29, kFalse}, {30, kSuccess}, {31, kFailure}};
    for (const auto& m : kModes)
        if (Accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, m.id)) {
            mode_ = m.mode;
            break;
        }
    KwExpression* value = nullptr;
    if (sp.parseExpression(false, true, value) == kKwParseOk) {
        value_ = value;
        return kKwParseOk;
    }
    delete value;
    if (mode_ == kPlain)
        return KwParseFail(sp, kKwParseErrorAssertExpression);
    Kwparsingerrors.clear();
    sp = before_mode;
    mode_ = kPlain;
    return KwParseClauseExpression(sp, false, true, kKwParseErrorAssertExpression, value_);
}

void KwAssert::exec(KwExecContext& ctxt) {
    bool value = false;
    bool evaluated = ctxt.evalExprAsBool(value_, 0, value);
    if (!evaluated)
        ctxt.setStatus(kKwExecStatusNormal); // its error entries stay listed
    if (AssertionHolds(mode_, evaluated, value))
        return;
    if (!evaluated && mode_ <= kFalse) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    Kwexecutionerrors.clear();
    KwObject* object = ctxt.getObject();
    if (object == nullptr)
        return;
    KwParameter* parameters = AssertErrorParameters(ctxt);
    object->message(KwN_assertError, parameters);
    KwParameter::deleteList(parameters);
}

KwQuit::~KwQuit() {
    delete exit_code_;
}

uint32_t KwQuit::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    parseOptionalExpression(sp, exit_code_); // a bare quit, or a code that is no expression
    return kKwParseOk;
}

void KwQuit::exec(KwExecContext& ctxt) {
    uint32_t exit_code = 0;
    if (!ctxt.evalOptionalExprAsUInt(exit_code_, 0, 0, exit_code))
        return;
    KwEngineExecQuit(ctxt, exit_code);
}

KwInclude::~KwInclude() {
    delete file_;
}

uint32_t KwInclude::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorIncludeFile, file_);
}

void KwInclude::exec(KwExecContext& ctxt) {
    KwStringRef file;
    if (!ctxt.evalExprAsString(file_, kKwExecErrorIncludeFile, file))
        return;
    ctxt.setLineAndColumn(line, column);
    KwServerExecInclude(ctxt, file, is_require_);
    KwValueRelease(file);
}

KwEdit::~KwEdit() {
    delete object_;
    delete position_;
}

uint32_t KwEdit::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeThe, 0);
    // Only a script has an editor.
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyScript))
        return KwParseFail(sp, kKwParseErrorEditNoProperty);
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0))
        return KwParseFail(sp, kKwParseErrorEditNoOf);
    if (KwChunkParseClause(sp, false, kKwParseErrorEditObject, object_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt))
        return KwParseClauseExpression(sp, false, true, kKwParseErrorEditPosition, position_);
    return kKwParseOk;
}

void KwEdit::exec(KwExecContext& ctxt) {
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorEditObject);
        return;
    }
    KwStringRef position = nullptr;
    if (position_ != nullptr &&
        !ctxt.evalExprAsString(position_, kKwExecErrorEditPosition, position))
        return;
    KwIdeExecEditScriptOfObject(ctxt, object.object, position);
    if (position != nullptr)
        KwValueRelease(position);
}

KwDoMenu::~KwDoMenu() {
    delete item_;
}

uint32_t KwDoMenu::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorDoMenuItem, item_);
}

void KwDoMenu::exec(KwExecContext& ctxt) {
    KwStringRef item;
    if (!ctxt.evalExprAsString(item_, kKwExecErrorDoMenuItem, item))
        return;
    KwLegacyExecDoMenu(ctxt, item);
    KwValueRelease(item);
}
