// The Math module on arrays: the arithmetic operations applied element by element.
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-math.h"

namespace {

using NumberOperation = void (*)(KwExecContext&, double, double, double&);

// Drops its array unless it was handed on.
class ArrayHolder {
  public:
    // Releases the half-built result on each early return, so the failure paths below need no
    // cleanup of their own.
    ~ArrayHolder() {
        if (array_ != nullptr)
            KwValueRelease(array_);
    }
    // Lent by reference so that a create or copy call can fill the holder directly. Fill it once:
    // a second array would overwrite the first without releasing it.
    KwArrayRef& slot() { return array_; }
    // Clears the field, so that the destructor does not release an array the caller now owns.
    KwArrayRef take() {
        KwArrayRef array = array_;
        array_ = nullptr;
        return array;
    }

  private:
    KwArrayRef array_ = nullptr;
};

// Stores the number under the key; false (status error) when memory runs out.
bool StoreNumber(KwExecContext& ctxt, KwArrayRef array, KwNameRef key, double number) {
    KwNumberRef value;
    if (!KwNumberCreateWithReal(number, value)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    bool stored = KwArrayStoreValue(array, ctxt.getCaseSensitive(), key, value);
    // Drops the reference made by the creation above, whether or not the store succeeded.
    KwValueRelease(value);
    if (!stored)
        ctxt.setStatus(kKwExecStatusError);
    return stored;
}

// The operation on one pair of elements, its result stored under their key; false once the
// operation or the store failed.
bool CombineInto(KwExecContext& ctxt, NumberOperation operation, double left, double right,
                 KwArrayRef result, KwNameRef key) {
    // The operation returns nothing, so its failure shows only in the context; the error is tested
    // first, and a failed result is not stored.
    double combined = 0;
    operation(ctxt, left, right, combined);
    return !ctxt.hasError() && StoreNumber(ctxt, result, key, combined);
}

// An element that is no number fails with the status error alone: the array error codes are
// those of a key missing from the other array, which a number operand cannot have.
void ApplyWithNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                     NumberOperation operation, KwArrayRef& r_result) {
    // An empty array returns before the number is used, so dividing one by 0 lists no error. The
    // shared empty array is retained because the caller releases its result.
    if (KwArrayIsEmpty(array)) {
        r_result = KwValueRetain(kKwEmptyArray);
        return;
    }
    ArrayHolder result;
    // Starts with no elements, since the loop stores a result under every key of the operand.
    if (!KwArrayCreateMutable(result.slot())) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element)) {
        double operand;
        if (!ctxt.convertToReal(element, operand)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        // The element is the left operand and the number the right: an element 10 with the number
        // 3 gives 7 for subtraction.
        if (!CombineInto(ctxt, operation, operand, number, result.slot(), key))
            return;
    }
    // A failed iteration ends the loop just as the last element does, so it is checked before the
    // result is handed on; a partial array never reaches the caller.
    if (KwArrayIterationFailed(iterator)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = result.take();
}

// Walks the right array's keys and overwrites those elements in a copy of the left. A key found
// only on the left keeps its value, unconverted; a key found only on the right is an error. Adding
// {a: 10} to {a: 1, b: 2} gives {a: 11, b: 2}, but with the operands swapped, b is missing from
// the left and array_error is thrown.
void ApplyWithArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                    NumberOperation operation, uint16_t array_error, KwArrayRef& r_result) {
    // An empty left array gives an empty result even when the right one has keys, so no missing
    // key is reported then.
    if (KwArrayIsEmpty(left)) {
        r_result = KwValueRetain(kKwEmptyArray);
        return;
    }
    ArrayHolder result;
    if (!KwArrayMutableCopy(left, result.slot())) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool case_sensitive = ctxt.getCaseSensitive();
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef right_element;
    while (KwArrayIterate(right, iterator, key, right_element)) {
        KwValueRef left_element;
        double left_number;
        double right_number;
        // The operand is read from the left array and not from the copy, which the loop is
        // changing.
        KwArrayFetchResult found = KwArrayFetchValue(left, case_sensitive, key, left_element);
        // A lookup that failed sets the status alone; a key that is merely absent gets the
        // operation's own error code below.
        if (found.failed()) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        // The order matters: left_element is set only when the key was found, so it must not be
        // converted before that test.
        if (!found || !ctxt.convertToReal(left_element, left_number) ||
            !ctxt.convertToReal(right_element, right_number)) {
            ctxt.throwError(array_error);
            return;
        }
        if (!CombineInto(ctxt, operation, left_number, right_number, result.slot(), key))
            return;
    }
    if (KwArrayIterationFailed(iterator)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // Apart from the empty case, r_result is written only here, so a failure leaves it as the
    // caller had it.
    r_result = result.take();
}

} // namespace

// The functions from here on only choose the operation for two numbers; what a single pair gives,
// and which errors it raises, is decided there.
void KwMathEvalAddNumberToArray(KwExecContext& ctxt, KwArrayRef array, double number,
                                KwArrayRef& r_result) {
    ApplyWithNumber(ctxt, array, number, KwMathEvalAddNumberToNumber, r_result);
}

void KwMathEvalSubtractNumberFromArray(KwExecContext& ctxt, KwArrayRef array, double number,
                                       KwArrayRef& r_result) {
    ApplyWithNumber(ctxt, array, number, KwMathEvalSubtractNumberFromNumber, r_result);
}

void KwMathEvalMultiplyArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                     KwArrayRef& r_result) {
    ApplyWithNumber(ctxt, array, number, KwMathEvalMultiplyNumberByNumber, r_result);
}

void KwMathEvalDivideArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                   KwArrayRef& r_result) {
    ApplyWithNumber(ctxt, array, number, KwMathEvalDivideNumberByNumber, r_result);
}

// Div and Divide are separate operations with separate number functions; here it is KwMathEvalDiv
// that is applied to each element.
void KwMathEvalDivArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                KwArrayRef& r_result) {
    ApplyWithNumber(ctxt, array, number, KwMathEvalDiv, r_result);
}

void KwMathEvalModArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                KwArrayRef& r_result) {
    ApplyWithNumber(ctxt, array, number, KwMathEvalMod, r_result);
}

void KwMathEvalWrapArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                 KwArrayRef& r_result) {
    ApplyWithNumber(ctxt, array, number, KwMathEvalWrap, r_result);
}

// The array forms also pass an error code of their own, so that a missing key or an element that
// is no number is reported under the operator that met it.
void KwMathEvalAddArrayToArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                               KwArrayRef& r_result) {
    ApplyWithArray(ctxt, left, right, KwMathEvalAddNumberToNumber, kKwExecErrorAddArray, r_result);
}

// Operand order counts: {a: 5} as left and {a: 2} as right give {a: 3}.
void KwMathEvalSubtractArrayFromArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                      KwArrayRef& r_result) {
    ApplyWithArray(ctxt, left, right, KwMathEvalSubtractNumberFromNumber, kKwExecErrorSubtractArray,
                   r_result);
}

void KwMathEvalMultiplyArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                    KwArrayRef& r_result) {
    ApplyWithArray(ctxt, left, right, KwMathEvalMultiplyNumberByNumber, kKwExecErrorMultiplyArray,
                   r_result);
}

void KwMathEvalDivideArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                  KwArrayRef& r_result) {
    ApplyWithArray(ctxt, left, right, KwMathEvalDivideNumberByNumber, kKwExecErrorDivideArray,
                   r_result);
}

void KwMathEvalDivArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                               KwArrayRef& r_result) {
    ApplyWithArray(ctxt, left, right, KwMathEvalDiv, kKwExecErrorDivArray, r_result);
}

void KwMathEvalModArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                               KwArrayRef& r_result) {
    ApplyWithArray(ctxt, left, right, KwMathEvalMod, kKwExecErrorModArray, r_result);
}

// Keys present only in the left array are not wrapped; they come through as they were.
void KwMathEvalWrapArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                KwArrayRef& r_result) {
    ApplyWithArray(ctxt, left, right, KwMathEvalWrap, kKwExecErrorWrapArray, r_result);
}
