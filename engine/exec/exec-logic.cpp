// The Logic module: equality and ordering of values, the boolean operators and the boolean test.
#include "exec/exec-logic.h"

#include <utility>
#include <vector>

#include "exec/exec-context.h"
#include "exec/exec-empty-value.h"

namespace {

// Compares script values for equality and order, and applies the boolean operators to operands
// already evaluated. Equality takes pairs from a work list: filled arrays add their element pairs
// to it, and other pairs are compared as numbers, then as data, then as text. Ordering tries
// numbers, then text. A comparison that cannot be made is kept apart from a false one; the public
// functions turn it into the error status and leave r_result unwritten.
enum class Answer { kFalse, kTrue, kFailed };

// An empty value is no number for equality, except nothing, which reads as 0.
bool AsNumberForEquality(KwExecContext& ctxt, KwValueRef value, bool empty, double& r_number) {
    // The test must come before the conversion, which reads empty as 0 and would make empty equal
    // to 0.
    if (empty && KwValueGetTypeCode(value) != kKwValueTypeCodeNull)
        return false;
    return ctxt.convertToReal(value, r_number);
}

// An empty array is not filled, so it is compared on the scalar path.
bool IsFilledArray(KwValueRef value) {
    return KwValueGetTypeCode(value) == kKwValueTypeCodeArray &&
           !KwArrayIsEmpty(static_cast<KwArrayRef>(value));
}

KwStringOptions OptionsOf(const KwExecContext& ctxt) {
    return KwStringOptions(ctxt.getStringOptions());
}

// Both values as text; false when either has none.
bool BothAsText(KwExecContext& ctxt, KwValueRef left, KwValueRef right, KwStringRef& r_left,
                KwStringRef& r_right) {
    // On success the caller owns both texts and must release them; on failure it owns neither,
    // which is why the left text is released when the right one has none.
    if (!ctxt.convertToString(left, r_left))
        return false;
    if (ctxt.convertToString(right, r_right))
        return true;
    KwValueRelease(r_left);
    return false;
}

// Equality of two values of which neither is a non-empty array.
Answer ScalarsAreEqual(KwExecContext& ctxt, KwValueRef left, KwValueRef right) {
    bool left_empty = KwValueIsEmpty(left);
    bool right_empty = KwValueIsEmpty(right);
    double left_number;
    double right_number;
    // Numbers come first, so two spellings of one number are equal even though their texts differ.
    if (AsNumberForEquality(ctxt, left, left_empty, left_number) &&
        AsNumberForEquality(ctxt, right, right_empty, right_number))
        return KwLogicNumbersAreEqual(left_number, right_number) ? Answer::kTrue : Answer::kFalse;
    // Empty against 0 ends here as false: the empty side was refused as a number and the other
    // side is not empty. Two empty values go on.
    if (left_empty != right_empty)
        return Answer::kFalse;
    // Bytes are compared exactly, outside the context's case options; data against any other type
    // is compared as text.
    if (KwValueGetTypeCode(left) == kKwValueTypeCodeData &&
        KwValueGetTypeCode(right) == kKwValueTypeCodeData)
        return KwDataIsEqualTo(static_cast<KwDataRef>(left), static_cast<KwDataRef>(right))
                   ? Answer::kTrue
                   : Answer::kFalse;
    KwStringRef left_text;
    KwStringRef right_text;
    if (!BothAsText(ctxt, left, right, left_text, right_text))
        return Answer::kFailed;
    bool equal = KwStringIsEqualTo(left_text, right_text, OptionsOf(ctxt));
    KwValueRelease(left_text);
    KwValueRelease(right_text);
    return equal ? Answer::kTrue : Answer::kFalse;
}

// Nested arrays are compared from a work list of element pairs rather than by recursion, so an
// array nested ten thousand deep needs no more native stack than a flat one.
Answer ValuesAreEqual(KwExecContext& ctxt, KwValueRef left, KwValueRef right) {
    bool case_sensitive = ctxt.getCaseSensitive();
    std::vector<std::pair<KwValueRef, KwValueRef>> pending{{left, right}};
    while (!pending.empty()) {
        // The pair is copied out, because pop_back destroys the entry and later additions may move
        // the vector's storage.
        auto [a, b] = pending.back();
        pending.pop_back();
        // The same object is equal without a look inside, which also spares the walk through a
        // shared nested array.
        if (a == b)
            continue;
        bool a_array = IsFilledArray(a);
        bool b_array = IsFilledArray(b);
        if (a_array != b_array)
            return Answer::kFalse;
        if (!a_array) {
            Answer answer = ScalarsAreEqual(ctxt, a, b);
            if (answer != Answer::kTrue)
                return answer;
            continue;
        }
        KwArrayRef a_elements = static_cast<KwArrayRef>(a);
        KwArrayRef b_elements = static_cast<KwArrayRef>(b);
        // With equal counts, looking up the left keys in the right array is enough and no pass the
        // other way is made. One key against two stops here.
        if (KwArrayGetCount(a_elements) != KwArrayGetCount(b_elements))
            return Answer::kFalse;
        uindex_t iterator = 0;
        KwNameRef key;
        KwValueRef a_element;
        while (KwArrayIterate(a_elements, iterator, key, a_element)) {
            KwValueRef b_element;
            KwArrayFetchResult found =
                KwArrayFetchValue(b_elements, case_sensitive, key, b_element);
            if (!found)
                return found.failed() ? Answer::kFailed : Answer::kFalse;
            pending.emplace_back(a_element, b_element); // lent by arrays that outlive the loop
        }
        // The loop also ends when the iteration fails; without this test, the pairs gathered so
        // far could pass for the whole array.
        if (KwArrayIterationFailed(iterator))
            return Answer::kFailed;
    }
    return Answer::kTrue;
}

// -1, 0 or 1; false when a text comparison is needed and a value has no text.
bool Order(KwExecContext& ctxt, KwValueRef left, KwValueRef right, int32_t& r_order) {
    double left_number;
    double right_number;
    // Empty is not held back here as it is for equality. Empty against 0 therefore gives order 0,
    // so "<=" and ">=" both hold although the two are not equal.
    if (ctxt.convertToReal(left, left_number) && ctxt.convertToReal(right, right_number)) {
        // Numbers within the tolerance give 0, so 1 is not less than 1.000000000000001. A NaN on
        // either side gives 1, being neither equal nor less.
        r_order = KwLogicOrderOfNumbers(left_number, right_number);
        return true;
    }
    KwStringRef left_text;
    KwStringRef right_text;
    if (!BothAsText(ctxt, left, right, left_text, right_text))
        return false;
    int32_t compared = KwStringCompareTo(left_text, right_text, OptionsOf(ctxt));
    KwValueRelease(left_text);
    KwValueRelease(right_text);
    r_order = compared < 0 ? -1 : (compared > 0 ? 1 : 0);
    return true;
}

// Turns the order into an answer through the caller's test, so the four ordering operators differ
// only in how they compare it with 0.
template <typename Test>
void Ordered(KwExecContext& ctxt, KwValueRef left, KwValueRef right, Test test, bool& r_result) {
    int32_t order;
    if (!Order(ctxt, left, right, order)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = test(order);
}

} // namespace

void KwLogicEvalIsEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool& r_result) {
    Answer answer = ValuesAreEqual(ctxt, left, right);
    if (answer == Answer::kFailed) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = answer == Answer::kTrue;
}

void KwLogicEvalIsNotEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                             bool& r_result) {
    bool equal;
    KwLogicEvalIsEqualTo(ctxt, left, right, equal);
    // After a failure nothing was written to the local, so the error must be tested before it is
    // read.
    if (!ctxt.hasError())
        r_result = !equal;
}

void KwLogicEvalIsLessThan(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool& r_result) {
    Ordered(
        ctxt, left, right, [](int32_t order) { return order < 0; }, r_result);
}

void KwLogicEvalIsLessThanOrEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                    bool& r_result) {
    Ordered(
        ctxt, left, right, [](int32_t order) { return order <= 0; }, r_result);
}

void KwLogicEvalIsGreaterThan(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                              bool& r_result) {
    Ordered(
        ctxt, left, right, [](int32_t order) { return order > 0; }, r_result);
}

void KwLogicEvalIsGreaterThanOrEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                       bool& r_result) {
    Ordered(
        ctxt, left, right, [](int32_t order) { return order >= 0; }, r_result);
}

void KwLogicEvalAnd(KwExecContext&, bool left, bool right, bool& r_result) {
    r_result = left && right;
}

void KwLogicEvalOr(KwExecContext&, bool left, bool right, bool& r_result) {
    r_result = left || right;
}

void KwScriptLogicEvalNot(KwExecContext&, bool operand, bool& r_result) {
    r_result = !operand;
}

void KwLogicEvalIsABoolean(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwBooleanRef boolean;
    // The conversion hands over a boolean value that must be released; only its success is the
    // answer, so false passes the test as well as true.
    r_result = ctxt.convertToBooleanValue(value, boolean);
    if (r_result)
        KwValueRelease(boolean);
}

void KwLogicEvalIsNotABoolean(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    bool boolean;
    KwLogicEvalIsABoolean(ctxt, value, boolean);
    r_result = !boolean;
}
