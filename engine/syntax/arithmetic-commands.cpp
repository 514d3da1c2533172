// The arithmetic commands add, subtract, multiply and divide, which change a container in place.
#include "syntax/arithmetic-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "exec/exec-math.h"
#include "exec/exec-value.h"
#include "objects/exec-engine.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "syntax/chunk.h"
#include "syntax/destination-variable.h"

struct KwArithmeticCommandForm {
    bool destination_first;    // multiply and divide: "destination by amount"
    uint32_t preposition_type; // the token type of the optional preposition
    // Parse codes.
    uint16_t parse_operand;
    uint16_t parse_preposition;
    uint16_t parse_destination;
    // Execution codes.
    uint16_t operand;
    uint16_t destination;
    uint16_t mismatch;
    uint16_t store;
    void (*numbers)(KwExecContext&, double, double, double&);
    void (*array_by_number)(KwExecContext&, KwArrayRef, double, KwArrayRef&);
    void (*array_by_array)(KwExecContext&, KwArrayRef, KwArrayRef, KwArrayRef&);
};

namespace {

constexpr KwArithmeticCommandForm kAddForm{false,
                                           kKwTokenTypeTo,
                                           kKwParseErrorAddOperand,
                                           kKwParseErrorAddPreposition,
                                           kKwParseErrorAddDestination,
                                           kKwExecErrorAddOperand,
                                           kKwExecErrorAddDestination,
                                           kKwExecErrorAddMismatch,
                                           kKwExecErrorAddStore,
                                           KwMathEvalAddNumberToNumber,
                                           KwMathEvalAddNumberToArray,
                                           KwMathEvalAddArrayToArray};
constexpr KwArithmeticCommandForm kSubtractForm{false,
                                                kKwTokenTypeFrom,
                                                kKwParseErrorSubtractOperand,
                                                kKwParseErrorSubtractPreposition,
                                                kKwParseErrorSubtractDestination,
                                                kKwExecErrorSubtractOperand,
                                                kKwExecErrorSubtractDestination,
                                                kKwExecErrorSubtractMismatch,
                                                kKwExecErrorSubtractStore,
                                                KwMathEvalSubtractNumberFromNumber,
                                                KwMathEvalSubtractNumberFromArray,
                                                KwMathEvalSubtractArrayFromArray};
constexpr KwArithmeticCommandForm kMultiplyForm{true,
                                                kKwTokenTypePreposition,
                                                kKwParseErrorMultiplyOperand,
                                                kKwParseErrorMultiplyPreposition,
                                                kKwParseErrorMultiplyDestination,
                                                kKwExecErrorMultiplyOperand,
                                                kKwExecErrorMultiplyDestination,
                                                kKwExecErrorMultiplyMismatch,
                                                kKwExecErrorMultiplyStore,
                                                KwMathEvalMultiplyNumberByNumber,
                                                KwMathEvalMultiplyArrayByNumber,
                                                KwMathEvalMultiplyArrayByArray};
constexpr KwArithmeticCommandForm kDivideForm{true,
                                              kKwTokenTypePreposition,
                                              kKwParseErrorDivideOperand,
                                              kKwParseErrorDividePreposition,
                                              kKwParseErrorDivideDestination,
                                              kKwExecErrorDivideOperand,
                                              kKwExecErrorDivideDestination,
                                              kKwExecErrorDivideMismatch,
                                              kKwExecErrorDivideStore,
                                              KwMathEvalDivideNumberByNumber,
                                              KwMathEvalDivideArrayByNumber,
                                              KwMathEvalDivideArrayByArray};

} // namespace

KwAdd::KwAdd() : KwArithmeticCommand(kAddForm) {}
KwSubtract::KwSubtract() : KwArithmeticCommand(kSubtractForm) {}
KwMultiply::KwMultiply() : KwArithmeticCommand(kMultiplyForm) {}
KwDivide::KwDivide() : KwArithmeticCommand(kDivideForm) {}

KwArithmeticCommand::~KwArithmeticCommand() {
    delete operand_;
    delete destination_;
    delete chunk_destination_;
}

uint32_t KwArithmeticCommand::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (form_.destination_first)
        return parseDestination(sp) == kKwParseOk && parsePreposition(sp) == kKwParseOk
                   ? parseOperand(sp)
                   : kKwParseError;
    return parseOperand(sp) == kKwParseOk && parsePreposition(sp) == kKwParseOk
               ? parseDestination(sp)
               : kKwParseError;
}

uint32_t KwArithmeticCommand::parseOperand(KwScriptTokenizer& sp) {
    if (KwParseClauseExpression(sp, false, true, form_.parse_operand, operand_) != kKwParseOk)
        return kKwParseError;
    amount_is_constant_ = operand_->getLiteralNumber(constant_amount_);
    amount_variable_ = dynamic_cast<KwVariableRef*>(operand_);
    return kKwParseOk;
}

uint32_t KwArithmeticCommand::parseDestination(KwScriptTokenizer& sp) {
    return KwParseDestination(sp, form_.parse_destination, destination_, chunk_destination_);
}

// The preposition may be left out; only a tokenizer failure is an error.
uint32_t KwArithmeticCommand::parsePreposition(KwScriptTokenizer& sp) {
    if (sp.skipToken(kKwKeywordSubTableFactor, form_.preposition_type, 0) == kKwParseError)
        return KwParseFail(sp, form_.parse_preposition);
    return kKwParseOk;
}

inline bool KwArithmeticCommand::changeHeldNumber(KwExecContext& ctxt, double amount) {
    if (destination_ == nullptr)
        return false;
    KwVariable* target = destination_->directVariable(ctxt);
    if (target == nullptr || !target->holdsNumber())
        return false;
    double number = 0;
    form_.numbers(ctxt, target->getNumber(), amount, number);
    if (!ctxt.hasError()) // an overflow or a division by zero leaves the variable as it was
        target->storeNumber(ctxt, number);
    return true;
}

// The amount a plain variable gives: the number it holds, or its text read as a number where it
// lies, as evaluating and converting a copy of it would read it. False for every other value, and
// for a text that is no number, which the general path then reports.
static bool ReadAmountInPlace(KwExecContext& ctxt, const KwVariable& source, double& r_amount) {
    if (source.holdsNumber()) {
        r_amount = source.getNumber();
        return true;
    }
    const KwExecValue& held = source.getExecValue();
    if (held.type != kKwExecTypeStringRef || source.isDeferred())
        return false;
    // A text written from a number remembers it (an empty text never does): no conversion.
    return KwStringGetNumericValue(held.payload.stringRef, r_amount) ||
           ctxt.convertStringToReal(held.payload.stringRef, false, r_amount);
}

inline bool KwArithmeticCommand::execOnNumbers(KwExecContext& ctxt) {
    double amount = constant_amount_;
    if (!amount_is_constant_) {
        KwVariable* source =
            amount_variable_ != nullptr ? amount_variable_->directVariable(ctxt) : nullptr;
        if (source == nullptr || !ReadAmountInPlace(ctxt, *source, amount))
            return false;
    }
    return changeHeldNumber(ctxt, amount);
}

void KwArithmeticCommand::exec(KwExecContext& ctxt) {
    if (!execOnNumbers(ctxt))
        execGeneral(ctxt);
}

// Numbers stay doubles from the variable's value to the stored result: a pass over numbers
// allocates nothing, and an amount that is a whole number in a text chunk is read where it lies.
void KwArithmeticCommand::execGeneral(KwExecContext& ctxt) {
    KwExecValue amount;
    if (!ctxt.evalExprForArithmetic(operand_, form_.operand, amount))
        return;
    if (amount.type == kKwExecTypeDouble && changeHeldNumber(ctxt, amount.payload.doubleValue))
        return;
    KwExecValue current;
    KwExpression* destination =
        destination_ != nullptr ? static_cast<KwExpression*>(destination_) : chunk_destination_;
    if (!ctxt.evalExprForArithmetic(destination, form_.destination, current)) {
        KwExecValueRelease(amount);
        return;
    }
    KwExecValue result;
    if (amount.type == kKwExecTypeArrayRef && current.type != kKwExecTypeArrayRef) {
        ctxt.throwError(form_.mismatch);
    } else if (amount.type == kKwExecTypeArrayRef) {
        KwArrayRef array = nullptr;
        form_.array_by_array(ctxt, current.payload.arrayRef, amount.payload.arrayRef, array);
        if (array != nullptr)
            KwExecValueSetValueRef(result, array);
    } else if (current.type == kKwExecTypeArrayRef) {
        KwArrayRef array = nullptr;
        form_.array_by_number(ctxt, current.payload.arrayRef, amount.payload.doubleValue, array);
        if (array != nullptr)
            KwExecValueSetValueRef(result, array);
    } else {
        double number = 0;
        form_.numbers(ctxt, current.payload.doubleValue, amount.payload.doubleValue, number);
        result.payload.doubleValue = number;
        result.type = kKwExecTypeDouble;
    }
    KwExecValueRelease(amount);
    KwExecValueRelease(current);
    if (ctxt.hasError()) {
        KwExecValueRelease(result);
        return;
    }
    if (destination_ == nullptr) {
        storeIntoChunk(ctxt, result);
        return;
    }
    destination_->clearEvaluatesToOwnName();
    if (!destination_->giveExecValue(ctxt, result))
        KwExecThrowFailure(ctxt, form_.store);
}

// The new value replaces the chunk's text, the number written as text is.
void KwArithmeticCommand::storeIntoChunk(KwExecContext& ctxt, KwExecValue& x_result) {
    KwValueRef value = nullptr;
    bool converted = KwExecTypeToValueRef(ctxt, x_result.type, x_result.payload, value);
    if (!converted || !chunk_destination_->put(ctxt, kKwPutInto, value))
        KwExecThrowFailure(ctxt, form_.store);
    KwValueRelease(value);
}
