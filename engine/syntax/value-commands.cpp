// The commands that move values: put, get, set and return.
#include "syntax/value-commands.h"

#include "base/exec-errors.h"
#include "base/startup-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-value.h"
#include "objects/exec-engine.h"
#include "script/evaluate-inline.h"
#include "script/exec-variable-stores.h"
#include "script/handler.h"
#include "script/keyword-tables.h"
#include "script/literals.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/run-services.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "script/variable.h"
#include "syntax/chunk.h"
#include "syntax/destination-variable.h"
#include "syntax/operator-common.h"
#include "syntax/property.h"
#include "syntax/string-operators.h"

namespace {

// The server output words of put (their ids are the forms).
enum : uint32_t {
    kServerNew = 3,
    kServerUnicode = 4,
    kServerSecure = 5,
    kServerHttpOnly = 6,
    kFormHeader = 15,
    // parseForm sets this form when the header word follows "new"; the header word alone gives
    // kFormHeader.
    kFormNewHeader = 16,
    kFormContent = 17,
    kFormMarkup = 18,
    kFormBinary = 19,
    kFormCookie = 20,
};

constexpr uint32_t kMessageBoxWord = 9; // "message", "msg" and "box" among the show targets
constexpr uint32_t kRepeatWordFor = 2;
constexpr uint32_t kRepeatWordUntil = 5;
constexpr uint32_t kRepeatWordWith = 7;
constexpr uint32_t kWordUrlResult = 43;
constexpr uint32_t kWordError = 44;
constexpr uint32_t kWordValue = 45;

bool Accepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    // A parse error from the tokenizer counts as "not there", just as another word does. Where the
    // two must be told apart, as for "the" in set, skipToken is called directly.
    return sp.skipToken(sub_table, token_type, id) == kKwParseOk;
}

bool ServerWord(KwScriptTokenizer& sp, uint32_t id) {
    return Accepts(sp, kKwKeywordSubTableServerOutput, kKwTokenTypeServerOutput, id);
}

} // namespace

KwPut::~KwPut() {
    delete value_;
    delete destination_;
    delete chunk_destination_;
    delete cookie_name_;
    delete cookie_path_;
    delete cookie_domain_;
    delete cookie_expiry_;
}

uint32_t KwPut::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (parseForm(sp) != kKwParseOk)
        return kKwParseError;
    // Both are worked out once, after the parse, so that each run can pick its short way by a null
    // test. They look into value_, which stays the owner: the destructor releases neither.
    literal_text_ = KwLiteralConstantText(value_);
    join_value_ = dynamic_cast<KwConcat*>(value_);
    return kKwParseOk;
}

uint32_t KwPut::parseForm(KwScriptTokenizer& sp) {
    // "httponly" is looked for only behind "secure", so http_only_ implies secure_.
    secure_ = ServerWord(sp, kServerSecure);
    http_only_ = secure_ && ServerWord(sp, kServerHttpOnly);
    if (Accepts(sp, kKwKeywordSubTableServerOutput, kKwTokenTypePreposition, kFormCookie))
        return parseCookie(sp);
    // These words go with a cookie only; before anything else they are an error.
    if (secure_ || http_only_)
        return KwParseFail(sp, kKwParseErrorPutPreposition);
    if (ServerWord(sp, kServerNew)) {
        if (Accepts(sp, kKwKeywordSubTableServerOutput, kKwTokenTypePreposition, kFormHeader)) {
            form_ = kFormNewHeader;
            return KwParseClauseExpression(sp, false, true, kKwParseErrorPutValue, value_);
        }
        sp.backup(); // "new" begins the value
    }
    if (ServerWord(sp, kServerUnicode))
        flags_ |= kFlagUnicode;
    uint32_t type;
    if (sp.next(type) == kKwParseOk) {
        const KwKeywordRow* row;
        if (sp.lookup(kKwKeywordSubTableServerOutput, row) == kKwParseOk &&
            row->token_type == kKwTokenTypePreposition) {
            if (row->id == kFormCookie) // only after "unicode": the plain form was tested above
                return parseCookie(sp);
            if (isUnicode() && (row->id == kFormHeader || row->id == kFormBinary))
                return KwParseFail(sp, kKwParseErrorPutPreposition);
            // form_ holds either a server form or one of the prepositions into, after and before,
            // so the ids of the two tables must stay apart for exec to tell them from each other,
            // and must fit in eight bits.
            form_ = uint8_t(row->id);
            return KwParseClauseExpression(sp, false, true, kKwParseErrorPutValue, value_);
        }
        sp.backup();
    }
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorPutValue, value_) != kKwParseOk)
        return kKwParseError;
    return parsePreposition(sp);
}

// The order is fixed: the name, then "for" and a path, "of" and a domain, the value, and "until"
// with an expiry. Just the name and the value are required; an expression left out stays null,
// which the evaluation takes as its default.
uint32_t KwPut::parseCookie(KwScriptTokenizer& sp) {
    form_ = kFormCookie;
    const uint16_t code = kKwParseErrorPutValue;
    if (KwParseClauseExpression(sp, true, false, code, cookie_name_) != kKwParseOk)
        return kKwParseError;
    if (Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordFor) &&
        KwParseClauseExpression(sp, true, false, code, cookie_path_) != kKwParseOk)
        return kKwParseError;
    if (Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) &&
        KwParseClauseExpression(sp, true, false, code, cookie_domain_) != kKwParseOk)
        return kKwParseError;
    // "with" may be left out before the value, so the answer is not looked at.
    Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith);
    if (KwParseClauseExpression(sp, true, false, code, value_) != kKwParseOk)
        return kKwParseError;
    if (Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordUntil) &&
        KwParseClauseExpression(sp, true, false, code, cookie_expiry_) != kKwParseOk)
        return kKwParseError;
    return kKwParseOk;
}

uint32_t KwPut::parsePreposition(KwScriptTokenizer& sp) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseError)
        return KwParseFail(sp, kKwParseErrorPutPreposition);
    if (status != kKwParseOk)
        return kKwParseOk; // the line ends: put into the message box's output
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        row->token_type != kKwTokenTypePreposition) {
        // Another word ends the put and is given back, as "else" would be in "if a then put 1 else
        // put 2"; the form stays as it was.
        sp.backup();
        return kKwParseOk;
    }
    // The table has one token type for prepositions, so a word of that type which put cannot use
    // is refused here.
    if (row->id != kKwPutInto && row->id != kKwPutAfter && row->id != kKwPutBefore)
        return KwParseFail(sp, kKwParseErrorPutPreposition);
    form_ = uint8_t(row->id);
    if (Accepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kMessageBoxWord)) {
        // The words share one id, so a second call takes the other half of "message box". Both
        // destinations stay null, and that is how exec knows the message box is meant.
        Accepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kMessageBoxWord);
        return kKwParseOk;
    }
    // The destination is either a variable or a chunk, and exec handles the two by separate ways.
    return KwParseDestination(sp, kKwParseErrorPutDestination, destination_, chunk_destination_);
}

inline bool KwPut::editsAround() const {
    return form_ == kKwPutAfter || form_ == kKwPutBefore;
}

inline KwVariable* KwPut::aroundTarget(KwExecContext& ctxt, KwVariableSetMode& r_mode) const {
    // For other forms r_mode is left unset, so a caller may read it only once it has a target. The
    // destination must not be null when the form is after or before; the callers see to that.
    if (!editsAround())
        return nullptr;
    r_mode = form_ == kKwPutAfter ? kKwVariableSetAfter : kKwVariableSetBefore;
    return destination_->directVariable(ctxt);
}

inline bool KwPut::putTextInPlace(KwExecContext& ctxt, KwStringRef text) {
    KwVariableSetMode mode;
    KwVariable* target = aroundTarget(ctxt, mode);
    // False means that the text was not stored this way, and the put goes on by the general store.
    return target != nullptr && target->editTextInPlace(ctxt, text, mode);
}

// Inline where the put calls it itself, for a join of a number among texts.
[[gnu::always_inline]] inline bool KwPut::putJoinedTextInPlace(void* put, KwExecContext& ctxt,
                                                               const char_t* chars, uindex_t count,
                                                               const double* number) {
    // The join's evaluation calls this through a plain function pointer and hands back the untyped
    // pointer it was given, which is the put itself.
    auto* self = static_cast<KwPut*>(put);
    // Into replaces the whole text, and only there is the number passed along; after and before
    // add the characters to the text already there.
    if (self->form_ == kKwPutInto) {
        KwVariable* target = self->destination_->directVariable(ctxt);
        return target != nullptr && target->replaceTextInPlace(ctxt, chars, count, number);
    }
    KwVariableSetMode mode;
    KwVariable* target = self->aroundTarget(ctxt, mode);
    return target != nullptr && target->editNativeTextInPlace(ctxt, chars, count, mode);
}

// A join of "&", one link or a chain of them, is evaluated as evalExpr would, only it may hand
// its text straight to the variable it changes; a join of a number and literal texts is written
// without the general steps first. Inline in the put: its frame cost a pass of a loop's put a
// twentieth of its time.
[[gnu::always_inline]] inline bool KwPut::evalValue(KwExecContext& ctxt, KwExecValue& r_value,
                                                    bool& r_stored) {
    r_stored = false;
    // Text can be handed straight over only to a variable and only for into, after and before. A
    // value that is no join, or a put to a chunk, the message box or the output, is evaluated the
    // ordinary way.
    if (join_value_ == nullptr || destination_ == nullptr ||
        (form_ != kKwPutInto && !editsAround()))
        return ctxt.evalExpr(value_, kKwExecErrorPutValue, r_value);
    KwExecValue value;
    char_t text[KwConcat::kWrittenTextRoom];
    uindex_t length;
    const double* number;
    double number_room;
    bool done;
    bool written =
        join_value_->writeNumberAmongTexts(ctxt, text, length, number, number_room, done);
    // There are three outcomes. Not done: the general evaluation runs and may store through the
    // callback. Done and written: the text is offered to the variable first and made into a value
    // only if that is refused. Done but not written: nothing is stored, and the error test below
    // decides.
    if (!done)
        r_stored = join_value_->evalJoinChainGenerally(ctxt, putJoinedTextInPlace, this, value);
    else if (written)
        r_stored = putJoinedTextInPlace(this, ctxt, text, length, number) ||
                   KwConcat::handOverText(ctxt, text, length, number, nullptr, nullptr, value);
    // Both join ways report failure through the context, so one test covers them. What the value
    // holds is released and the put's code listed, leaving r_value untouched for the caller.
    if (ctxt.hasError()) {
        KwExecValueRelease(value);
        ctxt.throwError(kKwExecErrorPutValue);
        return false;
    }
    r_value = value;
    return true;
}

inline bool KwPut::putNumberInPlace(KwExecContext& ctxt, double number) {
    if (form_ != kKwPutInto)
        return false;
    KwVariable* target = destination_->directVariable(ctxt);
    // Only a variable that already holds a number is overwritten in place. With 3 in v, "put 4
    // into v" just stores 4; with "abc" in v this gives false and the general store runs.
    if (target == nullptr || !target->holdsNumber())
        return false;
    target->storeNumber(ctxt, number);
    return true;
}

void KwPut::execCookie(KwExecContext& ctxt) {
    // The parts start out null, so when an evaluation fails and ends the loop, the release below
    // can tell the filled ones from those not reached.
    KwStringRef parts[4] = {};
    uint32_t expiry = 0;
    KwExpression* texts[4] = {cookie_name_, value_, cookie_path_, cookie_domain_};
    bool evaluated = true;
    for (size_t i = 0; evaluated && i < 4; i++)
        evaluated = ctxt.evalOptionalExprAsStringWithDefault(texts[i], kKwEmptyString,
                                                             kKwExecErrorPutStore, parts[i]);
    if (evaluated)
        ctxt.evalOptionalExprAsUInt(cookie_expiry_, 0, kKwExecErrorPutStore, expiry);
    for (KwStringRef part : parts)
        if (part != nullptr)
            KwValueRelease(part);
}

void KwPut::exec(KwExecContext& ctxt) {
    // The cookie form comes first because its value is only one of several expressions, which
    // execCookie evaluates together.
    if (form_ == kFormCookie)
        return execCookie(ctxt);
    // A literal needs no evaluation, so "put comma_text after v" style loops with a quoted text
    // edit the variable at once. This helps after and before only: for into there is no around
    // target, and the put goes on below.
    if (literal_text_ != nullptr && destination_ != nullptr && putTextInPlace(ctxt, literal_text_))
        return;
    KwExecValue value;
    bool stored;
    // When evalValue has already stored the text in the variable, nothing is left to do.
    if (!evalValue(ctxt, value, stored) || stored)
        return;
    if (destination_ != nullptr) {
        if (value.type == kKwExecTypeDouble && putNumberInPlace(ctxt, value.payload.doubleValue))
            return;
        // The edit in place only borrows the text, so the value is released here afterwards. For
        // into the call gives false and the value goes to the general store, after which this
        // method does not release it.
        if (KwExecTypeIsValueRef(value.type) &&
            KwValueGetTypeCode(value.payload.valueRef) == kKwValueTypeCodeString &&
            putTextInPlace(ctxt, value.payload.stringRef)) {
            KwExecValueRelease(value);
            return;
        }
        KwChunkStoreExecValueIntoVariable(ctxt, value, form_, *destination_, false, nullptr, 0, 0,
                                          false);
        return;
    }
    if (chunk_destination_ != nullptr) {
        KwValueRef held = nullptr;
        // The chunk gets a value reference that stays owned here and is released after the put,
        // whether that worked or not.
        if (KwExecTypeToValueRef(ctxt, value.type, value.payload, held)) {
            chunk_destination_->put(ctxt, form_, held);
            KwValueRelease(held);
        }
        return;
    }
    // "unicode" with header or binary was refused by the parse, so those forms are not asked
    // about. "put unicode x into msg" is converted as plain text, because its form is into.
    bool as_data =
        isUnicode() && (form_ == kKwPutOutput || form_ == kFormContent || form_ == kFormMarkup);
    KwExecValuePayload converted{};
    KwExecType kind = as_data ? kKwExecTypeDataRef : kKwExecTypeStringRef;
    if (!KwExecValueConvert(ctxt, value.type, value.payload, kind, converted) || ctxt.hasError()) {
        ctxt.throwError(kKwExecErrorPutConversion);
        return;
    }
    KwStringRef text = converted.stringRef;
    if (as_data) { // the bytes are UTF-16 text
        KwDataRef data = converted.dataRef;
        // The new string replaces what text was first given, and from here on it is this method's
        // own to release.
        bool decoded = KwStringCreateWithBytes(KwDataGetBytePtr(data), KwDataGetLength(data),
                                               kKwStringEncodingUTF16, false, text);
        // Released before the result is tested, so that both the failing and the working way have
        // let go of the bytes.
        KwValueRelease(data);
        if (!decoded) {
            ctxt.throwError(kKwExecErrorPutConversion);
            return;
        }
    }
    // Variables and chunks have returned above, so into, after and before can only mean the
    // message box here.
    switch (form_) {
    case kKwPutOutput:
        KwEngineExecPutOutput(ctxt, text);
        break;
    case kKwPutInto:
    case kKwPutAfter:
    case kKwPutBefore:
        KwIdeExecPutIntoMessage(ctxt, text, form_);
        break;
    default: // the header, content, markup and binary output of a server
        ctxt.throwError(kKwExecErrorPutStore);
        break;
    }
    KwValueRelease(text);
}

KwGet::~KwGet() {
    delete value_;
}

uint32_t KwGet::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorGetExpression, value_);
}

void KwGet::exec(KwExecContext& ctxt) {
    KwExecValue value;
    // The value is handed on without a release here; when the evaluation fails nothing is handed
    // on.
    if (ctxt.evalExpr(value_, kKwExecErrorGetValue, value))
        KwEngineExecGet(ctxt, value);
}

KwSet::~KwSet() {
    delete property_;
    delete value_;
}

uint32_t KwSet::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // Three answers matter: a tokenizer error fails at once, while "the" being there or not is
    // passed on to the property's parse.
    KwParseStatus the = sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeThe, 0);
    if (the == kKwParseError)
        return KwParseFail(sp, kKwParseErrorSetThe);
    // The property belongs to the statement as soon as it is made, so if its parse fails the
    // destructor still deletes it.
    property_ = new (std::nothrow) KwProperty;
    if (property_ == nullptr || property_->parse(sp, the == kKwParseOk) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorSetProperty);
    if (!Accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwParseFail(sp, kKwParseErrorSetTo);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorSetValue, value_);
}

void KwSet::exec(KwExecContext& ctxt) {
    KwExecValue value;
    if (!ctxt.evalExpr(value_, kKwExecErrorSetValue, value))
        return;
    // The result is emptied only after the value was evaluated, because the value may itself be
    // read from the result, as in "set the name of x to the result". It is emptied before the set,
    // so a result that the set leaves is kept.
    ctxt.setTheResultToEmpty();
    property_->set(ctxt, value);
    KwExecStatus status = ctxt.getStatus();
    // A property that is not handled or not found is an error for set, though those statuses are
    // no errors in themselves. Other statuses are left as they stand.
    if (status == kKwExecStatusError || status == kKwExecStatusNotHandled ||
        status == kKwExecStatusNotFound)
        ctxt.throwError(kKwExecErrorSetProperty);
}

KwReturn::~KwReturn() {
    delete value_;
    delete url_result_;
}

uint32_t KwReturn::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorReturnValue, value_) != kKwParseOk)
        return kKwParseError;
    if (Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordFor)) {
        if (Accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kWordValue))
            mode_ = kForValue;
        else if (Accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kWordError))
            mode_ = kForError;
        else
            return KwParseFail(sp, kKwParseErrorReturnForm);
        // "for value" and "for error" are limited to message and function handlers; a script piece
        // parsed outside a handler is let through. The other forms of return do not have this
        // limit.
        KwHandler* handler = sp.handler();
        if (handler != nullptr && handler->getKind() != kKwHandlerKindMessage &&
            handler->getKind() != kKwHandlerKindFunction)
            return KwParseFail(sp, kKwParseErrorReturnFormInHandler);
        return kKwParseOk;
    }
    if (Accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith)) {
        // The word is optional: "return x with y" parses like the form that has it.
        Accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kWordUrlResult);
        mode_ = kWithUrlResult;
        return KwParseClauseExpression(sp, false, true, kKwParseErrorReturnValue, url_result_);
    }
    return kKwParseOk;
}

// A number returned plainly stays a double in the result, unboxed: a function call hands it on as
// it stands, and a reader of the result boxes it only when it asks for a value.
static void ReturnNumber(KwExecContext& ctxt, double number) {
    KwScriptSetResultNumber(number); // setTheResultToNumber, inline
    Kwresultmode = kKwResultModePlain;
    // The status is set here because exec returns right after this call and does not reach its own
    // setStatus.
    ctxt.setStatus(kKwExecStatusReturnHandler);
}

// The shape of a returned value. The value is the statement's own expression, never a held
// operand of a chain, so a link over anything but a link ("fib(n - 1) + fib(n - 2)") is, as a
// function call is, a node that its own evaluation alone answers.
static KwOperandShape ShapeOfReturnedValue(KwExpression* value) {
    KwOperandShape shape = KwOperandShapeOf(value);
    // In "fib(n - 1) + fib(n - 2)" the left operand is a call and not a link, so the shape becomes
    // kEvaluated and exec evaluates the node in place. A link whose left operand is another link
    // keeps kNever.
    if (shape == KwOperandShape::kNever && !value->getLeft()->isChainLink())
        return KwOperandShape::kEvaluated;
    return shape;
}

// "return n": a parameter or a variable holding a number gives the number it holds, which is the
// value its evaluation gives, read where it lies. A literal is evaluated (its value is its text).
// Inline: every return of a handler asks it.
[[gnu::always_inline]] inline bool KwReturn::readHeldNumber(KwExecContext& ctxt, double& r_number) {
    // The shape is worked out on the first plain return and kept in the statement, so later runs
    // only read it. For the other modes it is not asked for here.
    if (value_shape_ == KwOperandShape::kUnknown)
        value_shape_ = ShapeOfReturnedValue(value_);
    return KwReadVariableShapedNumber(ctxt, value_, value_shape_, r_number);
}

void KwReturn::exec(KwExecContext& ctxt) {
    double held;
    // Only the plain mode may take this way: the others need the value as a reference to pass to
    // their own calls. The mode is tested first, so the shape is not computed for them.
    if (mode_ == kPlain && readHeldNumber(ctxt, held)) {
        ReturnNumber(ctxt, held);
        return;
    }
    KwExecValue evaluated;
    if (value_shape_ == KwOperandShape::kEvaluated
            ? !KwEvalNodeInPlace(ctxt, value_, kKwExecErrorReturnValue, evaluated)
            : !KwEvalExprInline(ctxt, value_, kKwExecErrorReturnValue, evaluated))
        return;
    // A computed number takes the short way as well: "return n * 2" with 5 in n gives the double
    // 10, which goes to the result unboxed. In the other modes the same double is converted below.
    if (mode_ == kPlain && evaluated.type == kKwExecTypeDouble) {
        ReturnNumber(ctxt, evaluated.payload.doubleValue);
        return;
    }
    KwValueRef value = nullptr;
    if (!KwExecTypeToValueRef(ctxt, evaluated.type, evaluated.payload, value) || ctxt.hasError()) {
        // The conversion may have made a value and still left an error, so what it made is
        // released before the error is listed.
        KwValueRelease(value);
        ctxt.throwError(kKwExecErrorReturnValue);
        return;
    }
    switch (mode_) {
    case kPlain:
        KwEngineExecReturn(ctxt, value);
        break;
    case kForValue:
        KwEngineExecReturnValue(ctxt, value);
        break;
    case kForError:
        KwEngineExecReturnError(ctxt, value);
        break;
    case kWithUrlResult: {
        KwValueRef url_result = nullptr;
        // The URL result is evaluated before the plain result is set, so its expression can still
        // read the former result. If it fails, neither is changed here, and the value is released
        // behind the switch.
        if (!ctxt.evalExprAsValue(url_result_, kKwExecErrorReturnValue, url_result))
            break;
        KwEngineExecReturn(ctxt, value);
        // The plain result is already set at this point; a missing variable or a refused store
        // turns the statement into an error.
        if (Kwurlresult == nullptr || !Kwurlresult->set(ctxt, url_result))
            ctxt.setStatus(kKwExecStatusError);
        KwValueRelease(url_result);
        break;
    }
    }
    KwValueRelease(value);
    // An error from one of the calls above must not be covered by the return status, or the
    // handler would seem to have returned normally.
    if (!ctxt.hasError())
        ctxt.setStatus(kKwExecStatusReturnHandler);
}
